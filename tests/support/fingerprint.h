// A fingerprint of every pixel of a picture, for tests that pin pictures or
// compare them without keeping them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/canvas.h"

namespace curveshow {

// FNV-1a over the canvas's colour values.
inline std::uint64_t Fingerprint(const Canvas& canvas) {
  std::uint64_t h = 14695981039346656037ull;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) h = (h ^ canvas.At(x, y)) * 1099511628211ull;
  }
  return h;
}

}  // namespace curveshow
