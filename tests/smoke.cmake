add_test(NAME smoke.sigint_shutdown
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/smoke/sigint.sh ${CMAKE_BINARY_DIR})
set_tests_properties(smoke.sigint_shutdown PROPERTIES TIMEOUT 30)

add_test(NAME smoke.level_pack
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/smoke/level_pack.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/tests/packs/tiny)
set_tests_properties(smoke.level_pack PROPERTIES TIMEOUT 30)

add_test(NAME smoke.readme_commands
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/smoke/readme_commands.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(smoke.readme_commands PROPERTIES TIMEOUT 60)
