# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers of the
# posix thread model (std::thread and std::mutex need it; GoogleTest uses them).
# The test programs run under Wine through scripts/wine-run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GR_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GR_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${GR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's run-time libraries (libgcc, libstdc++, winpthread) are linked
# in, so a program needs no DLL beside the system's own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# The wide-character Windows API by default, and no min and max macros from
# windows.h to clash with the standard library.
add_compile_definitions(UNICODE _UNICODE NOMINMAX)

get_filename_component(GR_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${GR_SOURCE_ROOT}/scripts/wine-run")
