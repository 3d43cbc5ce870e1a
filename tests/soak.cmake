# A short soak: the whole game on random input for 10,000 frames, with the
# memory checked after warm-up. `make soak` runs the long one under ASan.
add_test(NAME soak_short COMMAND vorp-soak 10000)
set_tests_properties(soak_short PROPERTIES
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
  TIMEOUT 300)
