# Runs vorp-sim and checks its exit status, and its output against a file
# when one is given. Called by ctest as: cmake -DSIM=... -DARGS=a;b;c
# -DSTATUS=n [-DEXPECTED=file] -P run_sim.cmake
execute_process(COMMAND ${SIM} ${ARGS}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL STATUS)
  message(FATAL_ERROR "vorp-sim exited with ${rc}, expected ${STATUS}\n${err}")
endif()
if(STATUS EQUAL 2 AND err STREQUAL "")
  message(FATAL_ERROR "vorp-sim refused the input without a message")
endif()
if(DEFINED EXPECTED)
  file(READ ${EXPECTED} want)
  if(NOT out STREQUAL want)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/sim_actual.txt "${out}")
    message(FATAL_ERROR "trace differs from ${EXPECTED}; see sim_actual.txt")
  endif()
endif()
