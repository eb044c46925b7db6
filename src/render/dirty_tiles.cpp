/*
 * A grid of one-byte flags, one per 32-pixel tile, records what Mark, MarkPixel and MarkAll touch;
 * Take turns the set flags into rectangles and clears them. Take scans rows top down, gathers each
 * row's runs of set tiles, and stretches a rectangle from the row above when it spans the same
 * columns. any_ lets Take return at once when nothing was marked.
 */
#include "render/dirty_tiles.h"

#include <algorithm>

namespace curveshow {

// Columns and rows round up, so a partial edge tile still gets a flag: a width of 100 gives (100 +
// 31) >> 5 = 4 columns.
DirtyTiles::DirtyTiles(int width, int height)
    : width_(width),
      height_(height),
      columns_((width + kTile - 1) >> kTileShift),
      rows_((height + kTile - 1) >> kTileShift),
      tiles_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0) {}

void DirtyTiles::MarkAll() {
  std::fill(tiles_.begin(), tiles_.end(), 1);
  // A canvas with no pixels has no tiles, so Take then returns nothing.
  any_ = !tiles_.empty();
}

void DirtyTiles::Mark(int x0, int y0, int x1, int y1) {
  // Corners may come in either order and lie off the canvas; clamping first keeps the shifted
  // indices inside the grid, and a box wholly off it marks nothing.
  const int left = std::max(std::min(x0, x1), 0);
  const int right = std::min(std::max(x0, x1), width_ - 1);
  const int top = std::max(std::min(y0, y1), 0);
  const int bottom = std::min(std::max(y0, y1), height_ - 1);
  if (left > right || top > bottom) return;
  for (int row = top >> kTileShift; row <= bottom >> kTileShift; ++row) {
    std::uint8_t* line = &tiles_[static_cast<std::size_t>(row * columns_)];
    std::fill(line + (left >> kTileShift), line + (right >> kTileShift) + 1, 1);
  }
  any_ = true;
}

void DirtyTiles::Take(std::vector<Rect>* rects) {
  if (!any_) return;
  const std::size_t first = rects->size();
  std::size_t previous_row_begin = first;
  for (int row = 0; row < rows_; ++row) {
    const std::size_t row_begin = rects->size();
    std::uint8_t* line = &tiles_[static_cast<std::size_t>(row * columns_)];
    for (int column = 0; column < columns_;) {
      if (!line[column]) {
        ++column;
        continue;
      }
      const int start = column;
      while (column < columns_ && line[column]) line[column++] = 0;
      // Edge tiles are cut to the canvas, so no rectangle reaches past width or height.
      Rect run{start * kTile, row * kTile, std::min(column * kTile, width_), std::min((row + 1) * kTile, height_)};
      // extend a run of the row above that covers exactly the same columns
      bool joined = false;
      for (std::size_t i = previous_row_begin; i < row_begin; ++i) {
        Rect& above = (*rects)[i];
        if (above.left == run.left && above.right == run.right && above.bottom == run.top) {
          above.bottom = run.bottom;
          joined = true;
          break;
        }
      }
      if (!joined) rects->push_back(run);
    }
    // runs extended from above still end on this row, so they stay candidates
    std::size_t next_begin = row_begin;
    for (std::size_t i = previous_row_begin; i < row_begin; ++i) {
      if ((*rects)[i].bottom == std::min((row + 1) * kTile, height_)) {
        next_begin = std::min(next_begin, i);
      }
    }
    previous_row_begin = next_begin;
  }
  any_ = false;
}

}  // namespace curveshow
