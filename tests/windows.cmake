# Under Wine each test program runs once, whole: one Wine process per test costs about 17 times
# the native run. A skipped test prints its reason in the program's output.
foreach(program quorvel_logic_tests quorvel_cli_tests)
  add_test(NAME ${program} COMMAND ${program} --gtest_brief=1)
endforeach()
