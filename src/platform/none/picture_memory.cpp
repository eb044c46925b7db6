// Pictures in ordinary memory, for systems with nothing better to offer.
#include "render/picture_memory.h"

#include <cstdlib>

namespace curveshow {

void* AllocatePictureMemory(std::size_t bytes) { return std::malloc(bytes); }

void FreePictureMemory(void* memory) { std::free(memory); }

// No limit is known here: an allocation that fails says so.
std::uint64_t PictureMemoryLimit() { return UINT64_MAX; }

}  // namespace curveshow
