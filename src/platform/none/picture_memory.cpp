// Pictures in ordinary memory, for systems with nothing better to offer.
#include "render/picture_memory.h"

#include <cstdlib>

namespace curveshow {

void* AllocatePictureMemory(std::size_t bytes) { return std::malloc(bytes); }

void FreePictureMemory(void* memory) { std::free(memory); }

}  // namespace curveshow
