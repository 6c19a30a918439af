# What a build for Windows needs beyond the toolchain file: quorvel-cli and the tests of the layers
# it is built on, without Qt.

# Windows 10 at the least: the manifest's UTF-8 code page needs it.
add_compile_definitions(_WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX)

# nlohmann-json's own CMake package puts the build machine's /usr/include on the include path,
# where the C library's headers then shadow MinGW's. Its headers alone, copied, are all it needs.
set(QUORVEL_JSON_HEADERS /usr/include/nlohmann CACHE PATH "nlohmann-json's headers (the folder)")
if(NOT EXISTS ${QUORVEL_JSON_HEADERS}/json.hpp)
  message(FATAL_ERROR "nlohmann-json's headers are not in ${QUORVEL_JSON_HEADERS}: script/bootstrap windows")
endif()
file(COPY ${QUORVEL_JSON_HEADERS} DESTINATION ${PROJECT_BINARY_DIR}/json-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES ${PROJECT_BINARY_DIR}/json-include)

# Debian has no GoogleTest built for MinGW; its sources are built here with the tests.
if(QUORVEL_BUILD_TESTS)
  set(QUORVEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  if(NOT EXISTS ${QUORVEL_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are not in ${QUORVEL_GOOGLETEST_SOURCE}: script/bootstrap windows")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QUORVEL_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
