# Fails when a C++ source of the tree is not as clang-format, with the tree's .clang-format,
# leaves it. Run as: cmake -DSOURCE_DIR=... -DCLANG_FORMAT=... -P format_check.cmake
# With the policies of 3.25 the search follows no symbolic link: a Wine prefix in build/ links its
# drive Z: to /.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE sources LIST_DIRECTORIES false
     ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(FILTER sources EXCLUDE REGEX "^${SOURCE_DIR}/(build|\\.git)/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "these files are not clang-format clean; run clang-format -i on them")
endif()
