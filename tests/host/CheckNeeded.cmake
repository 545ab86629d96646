# The library's own dependencies name no database client library: each is
# loaded by Qt's driver for the engine the configuration chooses, and the
# module finds in it what it calls itself.
execute_process(COMMAND readelf -d ${LIBRARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]+\\]" needed "${out}")
if(NOT needed)
  message(FATAL_ERROR "no NEEDED entries read from ${LIBRARY}")
endif()
foreach(entry IN LISTS needed)
  if(entry MATCHES "fbclient|mariadb|mysqlclient")
    message(FATAL_ERROR "${LIBRARY} needs a database client library: ${entry}")
  endif()
endforeach()
list(LENGTH needed count)
message(STATUS "1 passed, 0 failed: ${count} needed libraries, no database client among them")
