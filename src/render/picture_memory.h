// Memory for pictures. How a large picture is best kept is the system's
// business: each platform provides these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace curveshow {

// At least that many bytes, aligned for any pixel type; null if there is no
// such memory. Released with FreePictureMemory.
void* AllocatePictureMemory(std::size_t bytes);
void FreePictureMemory(void* memory);

// The most bytes of pictures the program could hold: the machine's memory
// (and swap), or less where a limit is set on the process. A run whose
// pictures need more is refused before it takes any: the system would give
// the memory lazily, and the run would crawl through it before failing.
std::uint64_t PictureMemoryLimit();

}  // namespace curveshow
