# Cross build of the whole module for 32-bit Windows (the host is a 32-bit
# program): Debian's MinGW-w64 compilers of the posix thread model, and Qt and
# the database clients from scripts/windows-deps, whose folder is
# GR_WINDOWS_DEPS (by default the one the script names for this checkout).
# The test programs run under 32-bit Wine through scripts/wine-run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(GR_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${GR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GR_MINGW_TRIPLE}-windres)

get_filename_component(GR_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
# Asked every time, so that a rebuilt part is picked up by the next configure.
if(DEFINED ENV{GR_WINDOWS_DEPS})
  set(GR_WINDOWS_DEPS "$ENV{GR_WINDOWS_DEPS}")
else()
  execute_process(COMMAND "${GR_SOURCE_ROOT}/scripts/windows-deps" --prefix
    OUTPUT_VARIABLE GR_WINDOWS_DEPS OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
if(NOT EXISTS "${GR_WINDOWS_DEPS}/complete")
  message(FATAL_ERROR "${GR_WINDOWS_DEPS} is not built: run scripts/windows-deps first")
endif()
set(GR_WINDOWS_DEPS "${GR_WINDOWS_DEPS}" CACHE PATH "Qt and the database clients for 32-bit Windows" FORCE)

set(CMAKE_FIND_ROOT_PATH /usr/${GR_MINGW_TRIPLE} ${GR_WINDOWS_DEPS}/qt ${GR_WINDOWS_DEPS}/firebird
  ${GR_WINDOWS_DEPS}/mariadb)
set(CMAKE_PREFIX_PATH ${GR_WINDOWS_DEPS}/qt)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Qt's build tools (moc, rcc, uic) are the Linux ones.
set(QT_HOST_PATH /usr)
execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH
  OUTPUT_VARIABLE GR_HOST_MULTIARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${GR_HOST_MULTIARCH}/cmake)
# The Linux rcc compresses with zstd, which this Qt (built without it) cannot read.
set(CMAKE_AUTORCC_OPTIONS --no-zstd)

# The compiler's run-time libraries stay shared (libgcc_s_dw2-1.dll,
# libstdc++-6.dll, libwinpthread-1.dll, deployed beside Qt): a second, static
# copy of libgcc's unwinder in the module breaks C++ exceptions once Qt's is
# loaded in the same process.

# The wide-character Windows API by default, and no min and max macros from
# windows.h to clash with the standard library.
add_compile_definitions(UNICODE _UNICODE NOMINMAX)

set(CMAKE_CROSSCOMPILING_EMULATOR "${GR_SOURCE_ROOT}/scripts/wine-run")
