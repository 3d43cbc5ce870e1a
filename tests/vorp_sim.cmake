# The simulation tool: a golden trace through walking, a mouse press, a
# scripted clock, a teleport, an arrow and a completion; and refusals of
# unreadable input with status 2.
set(sim_dir ${CMAKE_SOURCE_DIR}/tests/sim)
set(sim_script ${sim_dir}/run_sim.cmake)
add_test(NAME vorp_sim_trace
         COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vorp-sim>
                 "-DARGS=${sim_dir}/route.txt;${sim_dir}/route.json;--score;10;--lives;1"
                 -DSTATUS=0 -DEXPECTED=${sim_dir}/route.expected -P ${sim_script})
add_test(NAME vorp_sim_missing_level
         COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vorp-sim>
                 "-DARGS=${sim_dir}/no-such-level.vrl;${sim_dir}/route.json" -DSTATUS=2 -P ${sim_script})
add_test(NAME vorp_sim_bad_input
         COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vorp-sim>
                 "-DARGS=${sim_dir}/route.txt;${sim_dir}/bad_mouse.json" -DSTATUS=2 -P ${sim_script})
add_test(NAME vorp_sim_huge_number
         COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vorp-sim>
                 "-DARGS=${sim_dir}/route.txt;${sim_dir}/huge_number.json" -DSTATUS=2 -P ${sim_script})
add_test(NAME vorp_sim_malformed_json
         COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vorp-sim>
                 "-DARGS=${sim_dir}/route.txt;${sim_dir}/malformed.json" -DSTATUS=2 -P ${sim_script})
set_tests_properties(vorp_sim_trace vorp_sim_missing_level vorp_sim_bad_input vorp_sim_huge_number
                     vorp_sim_malformed_json PROPERTIES
                     WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                     ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
