# One case of the Windows hosts under Wine: lays out the folders the case
# needs below WORK and runs the host. Run with -DCASE=by-name|full-path|broken
# -DROOT=<source> -DBUILD=<build folder> -DWINHOST=<exe> -DPLAINHOST=<exe>
# -DQT_BIN=<the cross Qt's bin folder> -DWORK=<folder> [-DLEAVE_OUT=<part>].
set(deploy ${BUILD}/deploy)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# A Linux path as Windows programs under Wine see it (drive Z:).
function(windows_path out path)
  string(REPLACE "/" "\\" native "${path}")
  set(${out} "Z:${native}" PARENT_SCOPE)
endfunction()

function(run_or_fail)
  execute_process(COMMAND ${ROOT}/scripts/wine-run ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "exit status ${status}")
  endif()
endfunction()

windows_path(config ${WORK}/config)
file(MAKE_DIRECTORY ${WORK}/config)

if(CASE STREQUAL "by-name")
  # The deploy folder's contents copied into the host's program folder; the
  # hosts beside them, the Qt host with the one Qt part of its own that the
  # module does not bring (Qt6Test.dll). No PATH: Wine's default only.
  file(COPY ${deploy}/ DESTINATION ${WORK}/host)
  file(COPY ${WINHOST} ${PLAINHOST} ${QT_BIN}/Qt6Test.dll DESTINATION ${WORK}/host)
  unset(ENV{WINEPATH})
  get_filename_component(exe ${WINHOST} NAME)
  run_or_fail(${WORK}/host/${exe} "-configsmap=${config}" --module=Gerestitueerde.dll
    "--script=${config}")
elseif(CASE STREQUAL "full-path")
  # The deploy folder somewhere of its own; the Qt host with its own Qt on its
  # PATH, the plain host (started by it) with only the system's folders there.
  file(COPY ${deploy}/ DESTINATION ${WORK}/module)
  windows_path(module ${WORK}/module/Gerestitueerde.dll)
  windows_path(plainhost ${PLAINHOST})
  windows_path(qt_path ${BUILD}/prefix/bin)
  set(ENV{WINEPATH} "${qt_path}")
  run_or_fail(${WINHOST} "-configsmap=${config}" "--module=${module}" "--plainhost=${plainhost}"
    "--script=${config}")
elseif(CASE STREQUAL "broken")
  file(COPY ${deploy}/ DESTINATION ${WORK}/module)
  file(REMOVE_RECURSE ${WORK}/module/${LEAVE_OUT})
  if(LEAVE_OUT STREQUAL "platforms")
    set(missing "platforms\\qwindows.dll")
  elseif(LEAVE_OUT STREQUAL "sqldrivers")
    set(missing "sqldrivers\\qsqlibase.dll")
  else()
    set(missing "${LEAVE_OUT}")
  endif()
  windows_path(module ${WORK}/module/Gerestitueerde.dll)
  unset(ENV{WINEPATH})
  run_or_fail(${PLAINHOST} "-configsmap=${config}" "--module=${module}" "--missing=${missing}")
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
