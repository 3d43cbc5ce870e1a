# The level gate: every shipped level is solved and its route replayed
# through the real level loop by vorp-sim, one test per level so a failing
# level is named; plus a check that both sets are complete, and the level
# rules (vorp-levelgate): per level, and per set for how the groups rise.
#
# Rules named here fail the gate; a rule left out is only printed as a
# note. See docs/levels.md for the figures. Besides the figures every
# level has met since the second edition (decisions, walker, spare,
# overlap, typed, mirror, hidden...), each level states its idea and the
# tags it needs, and the gate holds it to them: idea (an idea line and
# known tags), tag (every needed tag proven by the solver), decoration
# (every rail, arrow and teleport pair needed), parts (at most 2 pieces,
# 1 in the finales), group (each classic group names its theme), teach (a
# tag first needed on at most 20 tiles), similar (shape overlap at most
# 0.80), start and end (each group opens easy and closes hard), order
# (no level of a group easier than the one before it) and steep (none more
# than twice as hard as the one before, so each group climbs in steps).
set(VORP_LEVEL_RULES "decisions,walker,waiting,spare,teleport,overlap,mirror,symmetric,hidden,typed,combination,idea,tag,decoration,parts,group,teach,similar,order,start,end,steep")
if(TARGET test_levels)
  target_link_libraries(test_levels PRIVATE vorp_solver)
  add_dependencies(test_levels vorp-solve vorp-sim vorp-levelgate vorp-levelcheck)
endif()

function(vorp_level_gate set_name prefix last rules)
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
        ${set_name} ${number} --enforce "${rules}")
  endforeach()
  add_test(NAME levels.rules.${set_name}
    COMMAND ${CMAKE_BINARY_DIR}/vorp-levelgate ${CMAKE_SOURCE_DIR}/assets/levels ${CMAKE_SOURCE_DIR}/docs/levels.md
      ${set_name} --enforce "${rules}")
endfunction()

vorp_level_gate(normal vorp- 48 "${VORP_LEVEL_RULES}")
vorp_level_gate(classic lev 32 "${VORP_LEVEL_RULES}")

# The designers' checker on a level whose tags are known by hand.
add_test(NAME levels.check.fixture
  COMMAND ${CMAKE_BINARY_DIR}/vorp-levelcheck ${CMAKE_SOURCE_DIR}/tests/levels/both_ways.txt --quick)
set_tests_properties(levels.check.fixture PROPERTIES
  PASS_REGULAR_EXPRESSION "home +PROVEN.*bounce +PROVEN.*other tags proven: hub.*gate:")
