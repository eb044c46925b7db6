#include "render/picture_memory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#if defined(__linux__)
#include <sys/sysinfo.h>
#endif

#include <algorithm>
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

std::uint64_t PictureMemoryLimit() {
  std::uint64_t limit = UINT64_MAX;
#if defined(__linux__)
  struct sysinfo machine;
  if (sysinfo(&machine) == 0) {
    limit = (static_cast<std::uint64_t>(machine.totalram) + machine.totalswap) * machine.mem_unit;
  }
#endif
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit set;
    if (getrlimit(resource, &set) == 0 && set.rlim_cur != RLIM_INFINITY) {
      limit = std::min<std::uint64_t>(limit, set.rlim_cur);
    }
  }
  return limit;
}

}  // namespace curveshow
