// Canvas pixels as 8-bit red, green and blue bytes, the layout that PNG
// encoders and video encoders take.
#pragma once

#include <cstdint>

#include "render/canvas.h"

namespace curveshow {

enum class ByteOrder { kRgb, kBgr };

// Writes pixels left to right - 1 of row y, three bytes a pixel, to out.
void CanvasRowToRgb(const Canvas& canvas, int y, int left, int right, std::uint8_t* out,
                    ByteOrder order = ByteOrder::kRgb);

}  // namespace curveshow
