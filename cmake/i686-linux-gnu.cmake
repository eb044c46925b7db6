# Cross-builds curveshow for 32-bit x86 with SSE2 (Pentium 4 and later)
# with Debian's i686-linux-gnu toolchain. Used by scripts/build-cross i686:
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CURVESHOW_CROSS_TRIPLET i686-linux-gnu)
set(CURVESHOW_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
