# Shared by the Linux cross toolchain files (cmake/aarch64-linux-gnu.cmake and
# its neighbours), which set CMAKE_SYSTEM_PROCESSOR, CURVESHOW_CROSS_TRIPLET
# and CURVESHOW_CROSS_QEMU before including it. Used by scripts/build-cross.
#
# The compilers are Debian's cross toolchains (g++-aarch64-linux-gnu and so
# on); libpng and zlib are Debian's own packages for that processor
# (libpng-dev:arm64 and so on, multiarch), which live in /usr/lib/TRIPLET and
# are found there without a root path of their own.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${CURVESHOW_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CURVESHOW_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${CURVESHOW_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# The C++ runtime is linked in: the program then needs only the C library,
# libpng and zlib, which the multiarch packages put where qemu-user and the
# processor's own loader look for them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc")

# Anything run at build or test time runs under emulation.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CURVESHOW_CROSS_QEMU})
