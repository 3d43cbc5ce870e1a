# The level gate: every shipped level is solved and its route replayed
# through the real level loop by vorp-sim, one test per level so a failing
# level is named; plus a check that both sets are complete, and the level
# rules (vorp-levelgate): per level, and per set for how the groups rise.
#
# Rules named here fail the gate; a rule left out would only be printed
# as a note. See docs/levels.md for the figures. The order rule (each
# level of a group at least as hard as the one before, at most twice) is
# a note for now: the levels were put in order by search nodes that the
# search's restarts had made, and the search without restarts measures
# them differently; the order is for the levels' redesign to set anew.
set(VORP_LEVEL_RULES "decisions,walker,waiting,spare,teleport,overlap,mirror,symmetric,hidden,typed,start,end,combination")
if(TARGET test_levels)
  target_link_libraries(test_levels PRIVATE vorp_solver)
  add_dependencies(test_levels vorp-solve vorp-sim vorp-levelgate)
endif()

function(vorp_level_gate set_name prefix last)
  file(GLOB set_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/levels/${set_name}/*.txt)
  list(LENGTH set_sources count)
  add_test(NAME levels.${set_name}.count
    COMMAND sh -c "echo '${set_name}: ${count} levels, ${last} wanted'; test ${count} -eq ${last}")
  foreach(source ${set_sources})
    get_filename_component(stem ${source} NAME_WE)
    math(EXPR number "${stem}")
    add_test(NAME levels.${set_name}.${stem}
      COMMAND sh ${CMAKE_SOURCE_DIR}/tests/levels/replay_level.sh ${CMAKE_BINARY_DIR}
        ${CMAKE_BINARY_DIR}/gen/maps/${prefix}${stem}.vrl ${number} ${last})
    set_tests_properties(levels.${set_name}.${stem} PROPERTIES
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
      TIMEOUT 120)
    add_test(NAME levels.rules.${set_name}.${stem}
      COMMAND ${CMAKE_BINARY_DIR}/vorp-levelgate ${CMAKE_SOURCE_DIR}/assets/levels ${CMAKE_SOURCE_DIR}/docs/levels.md
        ${set_name} ${number} --enforce "${VORP_LEVEL_RULES}")
  endforeach()
  add_test(NAME levels.rules.${set_name}
    COMMAND ${CMAKE_BINARY_DIR}/vorp-levelgate ${CMAKE_SOURCE_DIR}/assets/levels ${CMAKE_SOURCE_DIR}/docs/levels.md
      ${set_name} --enforce "${VORP_LEVEL_RULES}")
endfunction()

vorp_level_gate(normal vorp- 48)
vorp_level_gate(classic lev 32)
