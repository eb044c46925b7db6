#include "render/picture_memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace curveshow {

// A large picture comes in 2 MiB pages where the system offers them, so that
// the walks, which go from row to row, need few address translations.
void* AllocatePictureMemory(std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (bytes >= kHugePage) {
    const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (void* memory = std::aligned_alloc(kHugePage, whole)) {
      madvise(memory, whole, MADV_HUGEPAGE);  // only advice: small pages do as well
      return memory;
    }
  }
#endif
  return std::malloc(bytes);
}

void FreePictureMemory(void* memory) { std::free(memory); }

}  // namespace curveshow
