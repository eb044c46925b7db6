// Pictures in the module's memory, which can grow but never shrink. The
// page's shows come and go at sizes that change as the page is resized; a
// new picture of a new size, placed among the small allocations of the show
// before it, would leave the memory holding a hole of every earlier size.
// So a freed picture is kept, and the next picture takes the smallest kept
// one it fits in; only when none is large enough are they all given back
// at once, so that their memory comes together for the new one.
#include "render/picture_memory.h"

#include <emscripten/emmalloc.h>
#include <emscripten/heap.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/web_page.h"

namespace curveshow {
namespace {

struct Block {
  void* memory;
  std::size_t bytes;
};

// Pictures in use, and those kept for the next; a page has a few at most.
std::vector<Block>& Lent() {
  static std::vector<Block> blocks;
  return blocks;
}
std::vector<Block>& Kept() {
  static std::vector<Block> blocks;
  return blocks;
}

}  // namespace

void* AllocatePictureMemory(std::size_t bytes) {
  auto& kept = Kept();
  Block* best = nullptr;
  for (Block& block : kept) {
    if (block.bytes >= bytes && (!best || block.bytes < best->bytes)) best = &block;
  }
  Block taken{nullptr, bytes};
  if (best) {
    taken = *best;
    kept.erase(kept.begin() + (best - kept.data()));
  } else {
    for (const Block& block : kept) std::free(block.memory);
    kept.clear();
    taken.memory = std::malloc(bytes);
    if (!taken.memory) return nullptr;
  }
  Lent().push_back(taken);
  return taken.memory;
}

void FreePictureMemory(void* memory) {
  if (!memory) return;
  auto& lent = Lent();
  for (auto it = lent.begin(); it != lent.end(); ++it) {
    if (it->memory == memory) {
      Kept().push_back(*it);
      lent.erase(it);
      return;
    }
  }
}

// As much as the module's memory may grow to.
std::uint64_t PictureMemoryLimit() { return emscripten_get_heap_max(); }

std::uint64_t PageMemoryLeft() {
  std::uint64_t left = emmalloc_free_dynamic_memory() + std::uint64_t{emmalloc_unclaimed_heap_memory()};
  for (const Block& block : Kept()) left += block.bytes;
  return left;
}

}  // namespace curveshow
