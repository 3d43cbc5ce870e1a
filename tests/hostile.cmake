# The hostile-file test (tests/hostile/hostile_files_test.cpp) runs the real
# programs on huge files and FIFOs, the game with the quit loop's stand-in
# player (tests/quit.cmake).
target_compile_definitions(test_hostile PRIVATE VORP_QUIT_DRIVER="$<TARGET_FILE:vorp_quit_driver>")
add_dependencies(test_hostile vorp vorp-solve vorp-measure vorp-edit vorp-sim vorp_quit_driver)
