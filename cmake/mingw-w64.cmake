# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers, the posix thread model
# (std::thread and std::mutex need it). Used by scripts/cross-windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TALLYHAWK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TALLYHAWK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALLYHAWK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TALLYHAWK_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TALLYHAWK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime, libgcc and winpthread linked in: the programs run without DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The tests run under Wine where it is installed.
find_program(TALLYHAWK_WINE NAMES wine wine64)
if(TALLYHAWK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALLYHAWK_WINE})
endif()
