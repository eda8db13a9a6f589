# A corrupt, missing, truncated or oversized atlas page, in the density set of each screen
# size: logged with its path; the app stays on the cycling background with "Loading..." and
# still answers the Back key. The broken page holds no picture of the first screen: every page
# is checked whole before the loading counts as done. The oversized page is a valid picture
# whose header claims more pixels than the store decodes.
foreach(set 1x:540x960 1.5x:1080x1920 2x:1440x3200 3x:2160x3840)
  string(REPLACE ":" ";" set ${set})
  list(GET set 0 density)
  list(GET set 1 screen)
  set(page permanentassets/${density}/permanentassets-3.png)
  foreach(kind corrupt missing truncated oversized)
    set(dir ${WORK}/broken-${density}-${kind})
    file(REMOVE_RECURSE ${dir})
    file(MAKE_DIRECTORY ${dir})
    file(COPY ${SOURCE}/assets/fonts ${SOURCE}/assets/permanentassets DESTINATION ${dir})
    set(line "cannot decode ${page}")
    if(kind STREQUAL "corrupt")
      file(WRITE ${dir}/${page} "this is not a picture")
    elseif(kind STREQUAL "missing")
      file(REMOVE ${dir}/${page})
      set(line "cannot read ${page}")
    elseif(kind STREQUAL "truncated")
      # Its first half: cmake cannot cut a binary file itself.
      execute_process(COMMAND head -c 60000 ${SOURCE}/assets/${page} OUTPUT_FILE ${dir}/${page})
      file(SIZE ${dir}/${page} size)
      if(NOT size EQUAL 60000)
        message(FATAL_ERROR "could not make the truncated page")
      endif()
    else()
      file(COPY_FILE ${SOURCE}/tests/e2e/bad/oversized-page.png ${dir}/${page})
    endif()
    file(WRITE ${dir}/script.txt "wait 2\nsettle\nexpect log ${line}\nexpect text Loading...\nwait 3\nexpect text Loading...\nkey back\n")
    execute_process(COMMAND ${CUPIDORE} --headless --size ${screen} --assets ${dir} --script ${dir}/script.txt
                            --data ${dir}/data --config-url http://127.0.0.1:9/quentaConfig.json
                    RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 60)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${density} ${kind} page: exit status ${status}; stderr:\n${err}")
    endif()
  endforeach()
endforeach()
