// What changed on the canvas since the last frame, kept in square tiles, so
// that a frame puts on the screen only the neighbourhood of what was drawn:
// a curve sweeping round the whole screen in one frame costs a band of
// tiles, not the whole window.
#pragma once

#include <cstdint>
#include <vector>

#include "render/canvas.h"

namespace curveshow {

class DirtyTiles {
 public:
  static constexpr int kTileShift = 5;  // 32 x 32 pixels
  static constexpr int kTile = 1 << kTileShift;

  DirtyTiles(int width, int height);

  void MarkAll();
  // The box spanned by two points, cut to the canvas.
  void Mark(int x0, int y0, int x1, int y1);
  void MarkPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    tiles_[static_cast<std::size_t>((y >> kTileShift) * columns_ + (x >> kTileShift))] = 1;
    any_ = true;
  }

  // Appends the changed area as few rectangles (runs of tiles along a row,
  // joined with the run below when they line up), then starts afresh.
  void Take(std::vector<Rect>* rects);

 private:
  int width_;
  int height_;
  int columns_;
  int rows_;
  std::vector<std::uint8_t> tiles_;
  bool any_ = false;
};

}  // namespace curveshow
