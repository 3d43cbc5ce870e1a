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
# Input the tool refuses: a mouse outside the screen, a number too large for
# its field, one too large for a double, and text that is no JSON.
set(sim_refusals)
foreach(input bad_mouse huge_number number_past_double malformed)
  add_test(NAME vorp_sim_refuses_${input}
           COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vorp-sim>
                   "-DARGS=${sim_dir}/route.txt;${sim_dir}/${input}.json" -DSTATUS=2 -P ${sim_script})
  list(APPEND sim_refusals vorp_sim_refuses_${input})
endforeach()
# A replay the game recorded plays with its own level and start conditions;
# one of other rules is refused.
add_test(NAME vorp_sim_replay
         COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vorp-sim>
                 "-DARGS=--replay;${sim_dir}/replay.json"
                 -DSTATUS=0 -DEXPECTED=${sim_dir}/replay.expected -P ${sim_script})
add_test(NAME vorp_sim_replay_of_other_rules
         COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vorp-sim>
                 "-DARGS=--replay;${CMAKE_SOURCE_DIR}/fuzz/corpus/replay_file/other-rules" -DSTATUS=2 -P ${sim_script})
set_tests_properties(vorp_sim_trace vorp_sim_missing_level ${sim_refusals} vorp_sim_replay vorp_sim_replay_of_other_rules PROPERTIES
                     WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                     ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
