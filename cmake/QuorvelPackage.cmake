# The Debian package of everything installed: `cpack -G DEB` in a build tree (script/package).
# Its dependencies are what dpkg-shlibdeps finds the programs linked against, and two that no
# library link shows: the X11 platform plugin, without which the editor can't start (Qt's own
# package only recommends it, beside a GTK theme the editor doesn't use), and the font the editor
# draws every text in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel-editor)
set(CPACK_PACKAGE_VENDOR "Quorvel")
set(CPACK_PACKAGE_CONTACT "Quorvel Editor developers <developers@quorvel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the jam names at the end of track files")
set(CPACK_PACKAGE_DESCRIPTION [=[
Quorvel Editor is a small desktop editor for the list of jam names at the end
of a track file (*.DAT). It finds the names by reading the file backwards from
its last byte, and writes changed names back in place, never before the first
name and never into a file that another program changed after it was read.
.
quorvel-cli lists, checks and renames the names of many track files at once,
from a terminal or a script; quorvel-make-track writes made-up track files.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
# The staged programs are stripped as dh_strip strips them. With SOURCE_DATE_EPOCH set, cpack
# dates every member of the package by it (script/package sets it).
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/QuorvelStagedFiles.cmake)
include(CPack)

# The changelog, made from NEWS.md, compressed as Debian wants it (no name or time in the header).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(changelog ${PROJECT_BINARY_DIR}/changelog)
add_custom_command(OUTPUT ${changelog}.gz
                   COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/news.py changelog
                           ${PROJECT_SOURCE_DIR}/NEWS.md ${CPACK_PACKAGE_NAME}
                           ${CPACK_PACKAGE_CONTACT} ${changelog}
                   COMMAND gzip -9nf ${changelog}
                   DEPENDS ${PROJECT_SOURCE_DIR}/cmake/news.py ${PROJECT_SOURCE_DIR}/NEWS.md
                   VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel-editor)

# The licence of every file, in Debian's machine-readable form (which the REUSE tools read too),
# where Debian looks for it.
install(FILES ${PROJECT_SOURCE_DIR}/.reuse/dep5
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel-editor RENAME copyright)
