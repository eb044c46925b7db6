# Cross-builds curveshow.exe for 64-bit Windows with Debian's mingw-w64
# (g++-mingw-w64-x86-64). Used by scripts/build-windows:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#
# The posix thread model throughout: its libstdc++ has the whole of
# <thread>, <mutex> and <condition_variable> in GCC 12 (the win32 model gains
# them only in GCC 13), and winpthreads is linked in statically, so the
# program still needs no DLL of its own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CURVESHOW_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CURVESHOW_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CURVESHOW_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${CURVESHOW_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CURVESHOW_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A single self-contained .exe: the C and C++ runtimes and winpthreads are
# linked in, leaving only DLLs that come with Windows itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests run the .exe under wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
