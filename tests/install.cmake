add_test(NAME install.installed_game
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/installed_game.sh ${CMAKE_BINARY_DIR} ${VORP_VERSION} ${VORP_APP_ID})
set_tests_properties(install.installed_game PROPERTIES TIMEOUT 60)
add_test(NAME install.startup_failures
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/startup_failures.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install.startup_failures PROPERTIES TIMEOUT 60)
