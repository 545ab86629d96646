# Assembles the 32-bit entry thunk for i686-w64-mingw32, links it into a DLL
# with the module's export definition, and checks that the export table
# names the function GetGerestitueerde exactly, without decoration.
execute_process(COMMAND ${CXX} -c -x assembler-with-cpp ${THUNK} -o ${OUT}/thunk.o
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the thunk does not assemble for i686-w64-mingw32:\n${err}")
endif()
execute_process(COMMAND ${CXX} -shared -static -o ${OUT}/Gerestitueerde.dll ${OUT}/thunk.o ${IMPL} ${DEF}
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "linking the DLL failed:\n${err}")
endif()
execute_process(COMMAND ${OBJDUMP} -p ${OUT}/Gerestitueerde.dll OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t\\[ *[0-9]+\\] [^\n]*\n)+" table "${dump}")
string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]+" entries "${table}")
set(names "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^\t\\[ *[0-9]+\\] " "" name "${entry}")
  list(APPEND names "${name}")
endforeach()
if(NOT names STREQUAL "GetGerestitueerde")
  message(FATAL_ERROR "export table: '${table}'; expected exactly GetGerestitueerde")
endif()
message(STATUS "1 passed, 0 failed: the DLL exports GetGerestitueerde undecorated")
