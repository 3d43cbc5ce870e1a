add_test(NAME smoke.sigint_shutdown
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/smoke/sigint.sh ${CMAKE_BINARY_DIR})
set_tests_properties(smoke.sigint_shutdown PROPERTIES TIMEOUT 30)
