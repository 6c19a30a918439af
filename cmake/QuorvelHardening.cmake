# The hardening Debian builds its own packages with: the flags dpkg-buildflags gives with every
# hardening feature on. They are asked for at every configure, not read from the environment
# (which CMake reads only into a new tree), so that a tree configured before dpkg-dev was
# installed, or before Debian changed its flags, follows.
option(QUORVEL_HARDEN "Build with Debian's hardening flags (dpkg-buildflags, hardening=+all)" OFF)
if(NOT QUORVEL_HARDEN)
  return()
endif()

find_program(QUORVEL_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT QUORVEL_DPKG_BUILDFLAGS)
  message(WARNING "dpkg-buildflags (dpkg-dev) is missing, so the programs are not hardened")
  return()
endif()

# Its -ffile-prefix-map names the folder it runs in, so it runs in the sources: no path of the
# sources, nor of a build tree among them (as script/package's is), is left in the programs, and
# two clones in different folders build the same bytes.
function(quorvel_dpkg_buildflags variable result)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
            "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=+fixfilepath"
            ${QUORVEL_DPKG_BUILDFLAGS} --get ${variable}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${result} ${flags} PARENT_SCOPE)
endfunction()

quorvel_dpkg_buildflags(CPPFLAGS preprocessor_flags)
quorvel_dpkg_buildflags(CXXFLAGS compiler_flags)
quorvel_dpkg_buildflags(LDFLAGS linker_flags)

# Stack clash and control flow protection came into hardening=+all after Debian 12; where
# dpkg-buildflags doesn't give them yet, they are added as its later versions do, each where the
# compiler takes it for this machine.
include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection -mbranch-protection=standard)
  string(MAKE_C_IDENTIFIER "quorvel_has${flag}" has_flag)
  if(NOT flag IN_LIST compiler_flags)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
      list(APPEND compiler_flags ${flag})
    endif()
  endif()
endforeach()

add_compile_options(${preprocessor_flags} ${compiler_flags})
add_link_options(${linker_flags})
