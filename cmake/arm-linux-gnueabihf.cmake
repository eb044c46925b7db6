# Cross-builds curveshow for 32-bit ARM with hardware floating point (ARMv7, Raspberry Pi OS 32-bit)
# with Debian's arm-linux-gnueabihf toolchain. Used by scripts/build-cross armhf:
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CURVESHOW_CROSS_TRIPLET arm-linux-gnueabihf)
set(CURVESHOW_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
