# SPDX-License-Identifier: MIT
# Cross-builds the Windows programs on Linux with MinGW-w64 (Debian's
# g++-mingw-w64-x86-64-posix). The programs are linked statically, so they
# need nothing beside them but the system's own DLLs, and the built tests
# run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libstdc++, libgcc and winpthread go into every program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Runs the built programs for the tests, test discovery and CTest alike,
# through wine-run, which starts a test program again when Wine failed to
# start it. Without Wine the programs are built and the tests are not.
find_program(DRAVOLIN_WINE wine)
if(DRAVOLIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR /bin/sh ${CMAKE_CURRENT_LIST_DIR}/wine-run ${DRAVOLIN_WINE})
endif()
