// Memory for pictures. How a large picture is best kept is the system's
// business: each platform provides these.
#pragma once

#include <cstddef>

namespace curveshow {

// At least that many bytes, aligned for any pixel type; null if there is no
// such memory. Released with FreePictureMemory.
void* AllocatePictureMemory(std::size_t bytes);
void FreePictureMemory(void* memory);

}  // namespace curveshow
