configure_file(utf8_manifest.rc.in utf8_manifest.rc @ONLY)
# Under Wine each test program runs once, whole: one Wine process per test costs about 17 times
# the native run. A skipped test prints its reason in the program's output.
foreach(program quorvel_logic_tests quorvel_cli_tests)
  target_sources(${program} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/utf8_manifest.rc)
  add_test(NAME ${program} COMMAND ${program} --gtest_brief=1)
endforeach()
# The windows' tests, where the editor is built, take names in UTF-8 as the editor does.
foreach(program quorvel_ui_tests quorvel_desktop_tests quorvel_list_mirror_tests)
  if(TARGET ${program})
    target_sources(${program} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/utf8_manifest.rc)
  endif()
endforeach()
