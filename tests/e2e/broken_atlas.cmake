# A corrupt or missing atlas: logged with its path; the app stays on the cycling background
# with "Loading..." and still answers the Back key.
foreach(kind corrupt missing)
  set(dir ${WORK}/broken-${kind})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir}/permanentassets)
  file(COPY ${SOURCE}/assets/fonts DESTINATION ${dir})
  file(COPY ${SOURCE}/assets/permanentassets/permanentassets.json DESTINATION ${dir}/permanentassets)
  if(kind STREQUAL "corrupt")
    file(WRITE ${dir}/permanentassets/permanentassets.png "this is not a picture")
    set(line "cannot decode permanentassets/permanentassets.png")
  else()
    set(line "cannot read permanentassets/permanentassets.png")
  endif()
  file(WRITE ${dir}/script.txt "wait 2\nsettle\nexpect log ${line}\nexpect text Loading...\nwait 3\nexpect text Loading...\nkey back\n")
  execute_process(COMMAND ${CUPIDORE} --headless --size 540x960 --assets ${dir} --script ${dir}/script.txt
                          --data ${dir}/data --config-url http://127.0.0.1:9/quentaConfig.json
                  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${kind} atlas: exit status ${status}; stderr:\n${err}")
  endif()
endforeach()
