# Pictures as today's phones make them, made at run time by make_phone_pictures, then picked
# in the app by phone_pictures.txt from the folder they were made in.
set(dir ${WORK}/phone-pictures)
file(REMOVE_RECURSE ${dir})
execute_process(COMMAND ${MAKE_PICTURES} ${dir} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_phone_pictures: exit status ${status}")
endif()
execute_process(COMMAND ${CUPIDORE} --headless --size 1080x1920 --seed 7 --assets ${SOURCE}/assets
                        --script ${SOURCE}/tests/e2e/phone_pictures.txt --out ${WORK}/phone_pictures
                        --log ${WORK}/phone_pictures.log --data ${dir}/data
                        --config-url http://127.0.0.1:9/quentaConfig.json
                        --analytics-url http://127.0.0.1:9/collect
                WORKING_DIRECTORY ${dir} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET
                TIMEOUT 240)
# The pictures are large: only the screenshots and the log stay.
file(REMOVE_RECURSE ${dir})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "phone pictures: exit status ${status}; stderr:\n${err}")
endif()
