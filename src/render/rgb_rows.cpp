#include "render/rgb_rows.h"

#include <cstddef>

namespace curveshow {

void CanvasRowToRgb(const Canvas& canvas, int y, int left, int right, std::uint8_t* out, ByteOrder order) {
  const Colour* row = canvas.pixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width());
  // A stored pixel is 0x00BBGGRR or 0x00RRGGBB; the first byte out is the
  // low byte of the one and the high byte of the other.
  const bool swapped = (canvas.order() == PixelOrder::kRedHigh) != (order == ByteOrder::kBgr);
  const int first_shift = swapped ? 16 : 0;
  const int last_shift = 16 - first_shift;
  for (int x = left; x < right; ++x) {
    const Colour c = row[x];
    *out++ = static_cast<std::uint8_t>(c >> first_shift);
    *out++ = static_cast<std::uint8_t>(c >> 8);
    *out++ = static_cast<std::uint8_t>(c >> last_shift);
  }
}

}  // namespace curveshow
