# Each test screen asked for as soon as the main menu shows, before its pictures are decoded:
# it waits for them and then draws them all. Run twice: with the headless waits (the decodes
# taken at once) and with a window's (the screen revealed when its pages have come and been
# uploaded, frames going on meanwhile). Both ways the screen is up with the same pictures, each
# visible as it should be (its small animations may be at another phase: it came up a few
# frames later with a window's waits).
foreach(screen nameBtn:ScreenList_Name palmBtn:ScreenList_Palm cameraBtn:ScreenList_Photo)
  string(REPLACE ":" ";" screen ${screen})
  list(GET screen 0 button)
  list(GET screen 1 name)
  set(dir ${WORK}/screens_at_once/${button})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  foreach(waits headless async)
    set(log_check "")
    if(waits STREQUAL "headless")
      # Nothing is decoded ahead headless: the screen always finds pages to wait for.
      set(log_check "expect log AssetStore: waiting for\n")
    endif()
    file(WRITE ${dir}/${waits}.txt
      "settle\nwait 0.2\nexpect text Pick your test\ntap ${button}\nsettle\nwait 1.5\nexpect screen ${name}\n${log_check}screenshot ${waits}.png\ndump ${waits}.jsonl\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env CUPIDORE_PICTURE_WAITS=${waits}
                            ${CUPIDORE} --headless --size 1080x1920 --seed 7 --script ${dir}/${waits}.txt
                            --out ${dir} --data ${dir}/data-${waits} --config-url http://127.0.0.1:9/quentaConfig.json
                            --analytics-url http://127.0.0.1:9/collect
                    RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 60)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${name}, ${waits} waits: exit status ${status}; stderr:\n${err}")
    endif()
  endforeach()
  foreach(waits headless async)
    set(shown_${waits} "")
    file(STRINGS ${dir}/${waits}.jsonl lines REGEX "\"picture\"")
    foreach(line ${lines})
      foreach(field path picture visible alpha)
        string(JSON ${field} GET "${line}" ${field})
      endforeach()
      list(APPEND shown_${waits} "${path} ${picture} ${visible} ${alpha}")
    endforeach()
  endforeach()
  list(LENGTH shown_headless count)
  if(count LESS 5 OR NOT shown_headless STREQUAL shown_async)
    message(FATAL_ERROR "${name}: other pictures with a window's waits (${dir}):\n${shown_headless}\n--\n${shown_async}")
  endif()
endforeach()
