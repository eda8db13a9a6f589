# Runs the app headless on a script and checks its exit status (and that it said why on stderr,
# in the words of EXPECT_STDERR when given).
set(extra)
if(ASSETS)
  set(extra --assets ${ASSETS})
endif()
execute_process(COMMAND ${CUPIDORE} --headless --size 540x960 --script ${SCRIPT} ${extra} --data ${CMAKE_CURRENT_BINARY_DIR}/expect-status-data
                --config-url http://127.0.0.1:9/quentaConfig.json
                RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT status EQUAL EXPECT_STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECT_STATUS}; stderr:\n${err}")
endif()
if(err STREQUAL "")
  message(FATAL_ERROR "nothing on stderr")
endif()
if(EXPECT_STDERR)
  string(FIND "${err}" "${EXPECT_STDERR}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "stderr lacks \"${EXPECT_STDERR}\":\n${err}")
  endif()
endif()
