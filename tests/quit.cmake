# The quit loop (tests/quit): test_quit starts the real game again and again
# and ends it by a signal, the window's close request or EXIT at a random
# moment. The close request and the menu choices come from a stand-in
# player, a small library loaded into the game with LD_PRELOAD. make check
# runs 24 quits; make quit-soak runs test_quit with VORP_QUIT_RUNS=2000.
add_library(vorp_quit_driver MODULE ${CMAKE_SOURCE_DIR}/tests/quit/quit_driver.c)
target_link_libraries(vorp_quit_driver PRIVATE PkgConfig::SDL ${CMAKE_DL_LIBS})
# Plain even in a sanitized build: it only wraps one call of the game's.
target_compile_options(vorp_quit_driver PRIVATE -fno-sanitize=all)
target_compile_definitions(test_quit PRIVATE VORP_QUIT_DRIVER="$<TARGET_FILE:vorp_quit_driver>")
add_dependencies(test_quit vorp vorp_quit_driver)
