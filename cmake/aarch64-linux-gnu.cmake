# Cross-builds curveshow for 64-bit ARM (ARMv8: Raspberry Pi 3 and later with a 64-bit system, ARM servers and laptops)
# with Debian's aarch64-linux-gnu toolchain. Used by scripts/build-cross aarch64:
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CURVESHOW_CROSS_TRIPLET aarch64-linux-gnu)
set(CURVESHOW_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
