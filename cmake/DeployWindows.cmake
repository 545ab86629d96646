# Lays out the deploy folder of the 32-bit Windows module as a Qt prefix, so
# that Qt finds everything relative to its core DLL (Wine passes no QT_*
# variables to Windows programs, and a host's environment is not ours):
#   bin/      Gerestitueerde.dll, the Qt DLLs, fbclient.dll, libmariadb.dll and
#             the compiler's run-time DLLs
#   plugins/  platforms/ (windows, offscreen), sqldrivers/ (QIBASE, QMYSQL), styles/,
#             imageformats/ (the icon format)
#   lib/fonts the DejaVu fonts, for the offscreen platform
#   translations/ Qt's own Dutch texts (the boxes' Ja, Nee, Annuleren), from
#             Debian's qt6-translations-l10n: the .qm files are the same on
#             every platform
# Run with -DMODULE=<dll> -DDEPS=<windows-deps folder> -DOUT=<folder> -DTRIPLE=...
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/bin ${OUT}/plugins ${OUT}/lib/fonts ${OUT}/translations)

# The module without its debug information (the build tree keeps that).
execute_process(COMMAND ${TRIPLE}-objcopy --strip-debug ${MODULE} ${OUT}/bin/Gerestitueerde.dll
  COMMAND_ERROR_IS_FATAL ANY)

foreach(lib Core Gui Widgets Sql Test)
  file(COPY ${DEPS}/qt/bin/Qt6${lib}.dll DESTINATION ${OUT}/bin)
endforeach()
file(COPY ${DEPS}/qt/plugins/platforms ${DEPS}/qt/plugins/styles ${DEPS}/qt/plugins/imageformats
  DESTINATION ${OUT}/plugins)
file(COPY ${DEPS}/sqldrivers/plugins/sqldrivers DESTINATION ${OUT}/plugins)
file(COPY ${DEPS}/firebird/bin/fbclient.dll ${DEPS}/mariadb/bin/libmariadb.dll DESTINATION ${OUT}/bin)

execute_process(COMMAND ${TRIPLE}-g++-posix -print-file-name=libgcc_s_dw2-1.dll
  OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${TRIPLE}-g++-posix -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
file(COPY ${libgcc} ${libstdcxx} /usr/${TRIPLE}/lib/libwinpthread-1.dll DESTINATION ${OUT}/bin)

file(GLOB fonts /usr/share/fonts/truetype/dejavu/DejaVu*.ttf)
file(COPY ${fonts} DESTINATION ${OUT}/lib/fonts)

if(NOT EXISTS /usr/share/qt6/translations/qtbase_nl.qm)
  message(FATAL_ERROR "no /usr/share/qt6/translations/qtbase_nl.qm: qt6-translations-l10n is missing")
endif()
file(COPY /usr/share/qt6/translations/qtbase_nl.qm DESTINATION ${OUT}/translations)
