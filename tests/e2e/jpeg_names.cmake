# Runs jpeg_names.txt and checks that the slot shows the sideways-stored photo upright
# whatever its name: 195 x 260 (a portrait fitted to the slot), never 220 x 165 (unturned).
set(out ${WORK}/jpeg_names)
file(REMOVE_RECURSE ${out})
execute_process(COMMAND ${CUPIDORE} --headless --size 1080x1920 --seed 7 --assets ${SOURCE}/assets
                        --script ${SOURCE}/tests/e2e/jpeg_names.txt --out ${out}
                        --log ${out}.log --data ${out}-data
                        --config-url http://127.0.0.1:9/quentaConfig.json
                        --analytics-url http://127.0.0.1:9/collect
                WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET
                TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "jpeg names: exit status ${status}; stderr:\n${err}")
endif()
foreach(name jpg JPG jpeg)
  file(STRINGS ${out}/${name}.jsonl lines REGEX "\"name\":\"_leftImage\"")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR ".${name}: ${count} slot images in the dump")
  endif()
  string(JSON w GET "${lines}" w)
  string(JSON h GET "${lines}" h)
  if(NOT w EQUAL 195 OR NOT h EQUAL 260)
    message(FATAL_ERROR ".${name}: the slot shows ${w} x ${h}, not 195 x 260 upright")
  endif()
endforeach()
