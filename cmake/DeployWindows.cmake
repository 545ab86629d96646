# Lays out the 32-bit Windows module for a host and for the test programs.
#
# deploy/  what is copied into the host's program folder, flat, as it stands:
#   Gerestitueerde.dll (the stub the host loads) and GerestitueerdeModule.dll,
#   the Qt DLLs, fbclient.dll, libmariadb.dll and the compiler's run-time DLLs
#   beside them; the plug-ins in platforms/ (windows), sqldrivers/ (QIBASE,
#   QMYSQL), styles/ and imageformats/ (the icon format); translations/ with
#   Qt's own Dutch texts (the boxes' Ja, Nee, Annuleren), from Debian's
#   qt6-translations-l10n: the .qm files are the same on every platform.
#   The module finds its plug-ins beside its own DLL (entry/QtParts.cpp), so
#   the folder also works as a subfolder of the host's or anywhere else.
# Gerestitueerde-windows-i686.zip  the deploy folder as Gerestitueerde/.
# prefix/  a Qt prefix for the cross-built test programs, which find Qt's
#   parts relative to Qt6Core.dll (Wine passes no QT_* variable to a Windows
#   program): bin/ (Qt with Qt6Test, the clients, the run-time DLLs),
#   plugins/ (the offscreen platform too), lib/fonts (DejaVu, for the
#   offscreen platform), translations/.
# Run with -DSTUB=<dll> -DMODULE=<dll> -DDEPS=<windows-deps folder>
#   -DOUT=<build folder> -DTRIPLE=...
cmake_minimum_required(VERSION 3.25)
set(deploy ${OUT}/deploy)
set(prefix ${OUT}/prefix)
set(zip ${OUT}/Gerestitueerde-windows-i686.zip)
file(REMOVE_RECURSE ${deploy} ${prefix} ${zip} ${OUT}/zip-staging)
file(MAKE_DIRECTORY ${deploy}/translations ${prefix}/bin ${prefix}/plugins ${prefix}/lib/fonts
  ${prefix}/translations)

if(NOT EXISTS /usr/share/qt6/translations/qtbase_nl.qm)
  message(FATAL_ERROR "no /usr/share/qt6/translations/qtbase_nl.qm: qt6-translations-l10n is missing")
endif()
execute_process(COMMAND ${TRIPLE}-g++-posix -print-file-name=libgcc_s_dw2-1.dll
  OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${TRIPLE}-g++-posix -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
set(runtime ${libgcc} ${libstdcxx} /usr/${TRIPLE}/lib/libwinpthread-1.dll)
set(clients ${DEPS}/firebird/bin/fbclient.dll ${DEPS}/mariadb/bin/libmariadb.dll)

# --- deploy/
# The libraries without their debug information (the build tree keeps that).
execute_process(COMMAND ${TRIPLE}-objcopy --strip-debug ${STUB} ${deploy}/Gerestitueerde.dll
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${TRIPLE}-objcopy --strip-debug ${MODULE}
  ${deploy}/GerestitueerdeModule.dll COMMAND_ERROR_IS_FATAL ANY)
foreach(lib Core Gui Widgets Sql)
  file(COPY ${DEPS}/qt/bin/Qt6${lib}.dll DESTINATION ${deploy})
endforeach()
file(COPY ${clients} ${runtime} DESTINATION ${deploy})
file(COPY ${DEPS}/qt/plugins/platforms/qwindows.dll DESTINATION ${deploy}/platforms)
file(COPY ${DEPS}/qt/plugins/styles ${DEPS}/qt/plugins/imageformats DESTINATION ${deploy})
file(COPY ${DEPS}/sqldrivers/plugins/sqldrivers DESTINATION ${deploy})
file(COPY /usr/share/qt6/translations/qtbase_nl.qm DESTINATION ${deploy}/translations)

# Every DLL a library of the folder imports is in the folder or is the system's.
set(system_dlls kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll
  oleaut32.dll comdlg32.dll imm32.dll winmm.dll ws2_32.dll version.dll netapi32.dll
  userenv.dll uxtheme.dll dwmapi.dll shlwapi.dll wtsapi32.dll setupapi.dll d3d9.dll
  dxgi.dll d3d11.dll crypt32.dll secur32.dll mpr.dll msvcrt.dll authz.dll shcore.dll
  comctl32.dll rpcrt4.dll iphlpapi.dll bcrypt.dll)
file(GLOB_RECURSE deployed_dlls ${deploy}/*.dll)
foreach(dll ${deployed_dlls})
  execute_process(COMMAND ${TRIPLE}-objdump -p ${dll} OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(import ${imports})
    string(REPLACE "DLL Name: " "" name "${import}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" lower)
    if(lower IN_LIST system_dlls OR lower MATCHES "^api-ms-win-")
      continue()
    endif()
    if(NOT EXISTS ${deploy}/${name})
      message(FATAL_ERROR "${dll} imports ${name}, which the deploy folder lacks")
    endif()
  endforeach()
endforeach()
# The stub depends on the system's DLLs alone.
execute_process(COMMAND ${TRIPLE}-objdump -p ${deploy}/Gerestitueerde.dll OUTPUT_VARIABLE dump)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
foreach(import ${imports})
  string(REPLACE "DLL Name: " "" name "${import}")
  string(STRIP "${name}" name)
  string(TOLOWER "${name}" lower)
  if(NOT lower IN_LIST system_dlls)
    message(FATAL_ERROR "Gerestitueerde.dll imports ${name}: the stub may import system DLLs only")
  endif()
endforeach()

# --- the zip
file(MAKE_DIRECTORY ${OUT}/zip-staging)
file(COPY ${deploy}/ DESTINATION ${OUT}/zip-staging/Gerestitueerde)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip Gerestitueerde
  WORKING_DIRECTORY ${OUT}/zip-staging COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${OUT}/zip-staging)

# --- prefix/, for the test programs
foreach(lib Core Gui Widgets Sql Test)
  file(COPY ${DEPS}/qt/bin/Qt6${lib}.dll DESTINATION ${prefix}/bin)
endforeach()
file(COPY ${clients} ${runtime} DESTINATION ${prefix}/bin)
file(COPY ${DEPS}/qt/plugins/platforms ${DEPS}/qt/plugins/styles ${DEPS}/qt/plugins/imageformats
  DESTINATION ${prefix}/plugins)
file(COPY ${DEPS}/sqldrivers/plugins/sqldrivers DESTINATION ${prefix}/plugins)
file(GLOB fonts /usr/share/fonts/truetype/dejavu/DejaVu*.ttf)
file(COPY ${fonts} DESTINATION ${prefix}/lib/fonts)
file(COPY /usr/share/qt6/translations/qtbase_nl.qm DESTINATION ${prefix}/translations)
