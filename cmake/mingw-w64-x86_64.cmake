# Cross-build for 64-bit Windows with Debian's MinGW-w64 compilers:
#   cmake -S . -B build-win --toolchain cmake/mingw-w64-x86_64.cmake \
#         -DFERROTAG_BUILD_UI=OFF -DFERROTAG_BUILD_BENCH=OFF
# The -posix variants are used: the default win32 thread model has no std::thread or std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FERROTAG_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FERROTAG_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FERROTAG_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${FERROTAG_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${FERROTAG_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in: the programs need no MinGW DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs (and GoogleTest's discovery) run through wine.
find_program(FERROTAG_WINE NAMES wine)
if(FERROTAG_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${FERROTAG_WINE})
endif()
