# An install folder without the app's font: a clear error at start (exit status 1), no crash.
set(dir ${WORK}/no-font)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
file(COPY ${SOURCE}/assets/permanentassets ${SOURCE}/assets/quentaConfig.json DESTINATION ${dir})
execute_process(COMMAND ${CUPIDORE} --headless --size 540x960 --assets ${dir} --data ${dir}/data
                RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 60)
if(NOT status EQUAL 1 OR NOT err MATCHES "font")
  message(FATAL_ERROR "exit status ${status}; stderr:\n${err}")
endif()
