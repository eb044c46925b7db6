// An in-memory 32-bit picture that every backend draws into. Pixels hold the
// show's own colour values (0x00BBGGRR); backends convert when they present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "show/colour.h"

namespace curveshow {

// The part of the canvas drawn since it was last taken, inclusive-exclusive.
struct DirtyRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const Colour* pixels() const { return pixels_.data(); }
  Colour At(int x, int y) const { return pixels_[Index(x, y)]; }

  // Fills the whole canvas, or one view of it, with one colour.
  void Fill(Colour colour);
  void Fill(Colour colour, const DirtyRect& view);

  // Sets one pixel; a point outside the canvas changes nothing.
  void SetPixel(int x, int y, Colour colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[Index(x, y)] = colour;
    Touch(x, y, x + 1, y + 1);
  }

  // A solid one-pixel segment; both end points are set, and whatever falls
  // outside is clipped without stepping through it, however far away it lies.
  // The pixels set are the same as if the canvas were unbounded.
  void Line(int x0, int y0, int x1, int y1, Colour colour) { Line(x0, y0, x1, y1, colour, {0, 0, width_, height_}); }

  // The same within a view: a rectangle of the canvas that is drawn in as if
  // it were a canvas of its own, with coordinates relative to its top-left
  // corner and everything outside it clipped.
  void Line(int x0, int y0, int x1, int y1, Colour colour, const DirtyRect& view);

  // Returns the area changed since the last call and starts a new one.
  DirtyRect TakeDirty();

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  void Touch(int left, int top, int right, int bottom) {
    if (left < dirty_.left) dirty_.left = left;
    if (top < dirty_.top) dirty_.top = top;
    if (right > dirty_.right) dirty_.right = right;
    if (bottom > dirty_.bottom) dirty_.bottom = bottom;
  }

  int width_;
  int height_;
  std::vector<Colour> pixels_;
  DirtyRect dirty_;
};

}  // namespace curveshow
