file(REMOVE_RECURSE ${FOLDER})
execute_process(COMMAND ${WORKSPACE_TOOL} ${FOLDER} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "qorworkspace failed")
endif()
execute_process(COMMAND ${HOST} -configsmap=${FOLDER} --script=${FOLDER}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "qorhost ended with ${rc}\n${err}")
endif()
# Demo data: declaration 1 starts at 1550 (belastingplichtige) and 875
# (partner); the session adds 150 to category 2 and -75 to the partner's
# category 4.
foreach(expected "B_Totalen \\(belastingplichtige\\): GERESTITUEERDE = 1700"
                 "P_Totalen \\(partner\\): GERESTITUEERDE = 800"
                 "declarant handed back: 2")
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "missing in the output: ${expected}")
  endif()
endforeach()
foreach(shot invoer-belastingplichtige overzicht-belastingplichtige overzicht-partner invoer-partner)
  if(NOT EXISTS ${FOLDER}/${shot}.png)
    message(FATAL_ERROR "no screenshot ${shot}.png")
  endif()
endforeach()
