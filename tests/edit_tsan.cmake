# The verdict worker's test again, with the rules, the solver and the worker
# built under ThreadSanitizer: the solver's thread and the window thread
# must share nothing but the worker's own hand-over.
set(VORP_PURE_SOURCES_ABS)
foreach(pure ${VORP_PURE_SOURCES})
  list(APPEND VORP_PURE_SOURCES_ABS ${CMAKE_SOURCE_DIR}/${pure})
endforeach()
add_executable(test_verdict_tsan
  ${CMAKE_SOURCE_DIR}/tests/edit/verdict_worker_test.cpp
  ${CMAKE_SOURCE_DIR}/tools/edit/verdict.cpp
  ${CMAKE_SOURCE_DIR}/tools/solve/solver.cpp
  # The search alone: the SAT library is not built for the sanitizer.
  ${CMAKE_SOURCE_DIR}/tools/solve/walk_proof_none.cpp
  ${VORP_PURE_SOURCES_ABS})
target_include_directories(test_verdict_tsan PRIVATE
  ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools/edit ${CMAKE_SOURCE_DIR}/tools/solve)
target_compile_options(test_verdict_tsan PRIVATE ${VORP_WARNINGS} -fsanitize=thread -O1 -g)
target_compile_definitions(test_verdict_tsan PRIVATE VORP_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_options(test_verdict_tsan PRIVATE -fsanitize=thread)
find_package(Threads REQUIRED)
target_link_libraries(test_verdict_tsan PRIVATE
  PkgConfig::ZLIB PkgConfig::GTEST_MAIN PkgConfig::GTEST Threads::Threads)
add_test(NAME verdict_tsan COMMAND test_verdict_tsan)
set_tests_properties(verdict_tsan PROPERTIES
  ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1"
  TIMEOUT 120)
