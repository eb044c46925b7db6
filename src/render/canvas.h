// An in-memory 32-bit picture that every backend draws into. Pixels hold the
// show's own colour values (0x00BBGGRR), or, in a canvas laid over a window's
// own image, the screen's order (0x00RRGGBB), so that presenting copies
// nothing. Either way the drawing calls take and At returns colour values.
//
// A canvas with memory of its own holds whole-canvas segments and pixels back
// and draws them a few thousand at a time. The show alternates between
// computing a point and drawing a segment; drawing them in runs keeps each
// kind of work's caches and branch history warm, and the headless show runs
// markedly faster for it. Whatever reads the canvas (pixels, At, TakeDirty,
// CopyFrom) first draws what is held, so no reader ever sees the difference.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/rect.h"
#include "show/colour.h"

namespace curveshow {

// What a segment from (x0, y0) to (x1, y1) drawn within a view can change,
// in the canvas's coordinates: its bounding box, cut to the view (empty when
// it misses the view).
inline Rect SegmentBox(int x0, int y0, int x1, int y1, const Rect& view) {
  const auto cut = [](std::int64_t v, int lo, int hi) {
    return static_cast<int>(std::clamp<std::int64_t>(v + lo, lo, hi));
  };
  return {cut(std::min(x0, x1), view.left, view.right), cut(std::min(y0, y1), view.top, view.bottom),
          cut(std::int64_t{std::max(x0, x1)} + 1, view.left, view.right),
          cut(std::int64_t{std::max(y0, y1)} + 1, view.top, view.bottom)};
}

enum class PixelOrder {
  kShow,     // 0x00BBGGRR, the show's colour values as they stand
  kRedHigh,  // 0x00RRGGBB, as most screens keep a pixel
};

class Canvas {
 public:
  // A black canvas in memory of its own.
  Canvas(int width, int height);
  // A black canvas over memory it does not own (a window's image): width x
  // height pixels, rows with no gap between them, in that order.
  Canvas(int width, int height, Colour* memory, PixelOrder order);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  PixelOrder order() const { return order_; }
  // The pixels as stored, in order().
  const Colour* pixels() const {
    DrawHeld();
    return pixels_;
  }
  Colour At(int x, int y) const {
    DrawHeld();
    return Stored(pixels_[Index(x, y)]);
  }

  // Copies the part of another canvas that lies on this one, at the same place.
  void CopyFrom(const Canvas& other);

  // Fills the whole canvas, or one view of it, with one colour.
  void Fill(Colour colour);
  void Fill(Colour colour, const Rect& view);

  // Sets one pixel; a point outside the canvas changes nothing.
  void SetPixel(int x, int y, Colour colour) { Hold(HeldCall::Kind::kPixel, colour, x, y, 0, 0); }

  // A solid one-pixel segment; both end points are set, and whatever falls
  // outside is clipped without stepping through it, however far away it lies.
  // The pixels set are the same as if the canvas were unbounded.
  void Line(int x0, int y0, int x1, int y1, Colour colour) { Hold(HeldCall::Kind::kLine, colour, x0, y0, x1, y1); }

  // The same within a view: a rectangle of the canvas that is drawn in as if
  // it were a canvas of its own, with coordinates relative to its top-left
  // corner and everything outside it clipped. Drawn at once.
  void Line(int x0, int y0, int x1, int y1, Colour colour, const Rect& view) {
    DrawHeld();
    DrawLine(x0, y0, x1, y1, colour, view);
  }

  // Returns the area changed since the last call and starts a new one.
  Rect TakeDirty();

 private:
  // A drawing call held back, to be drawn with the next batch.
  struct HeldCall {
    enum class Kind : std::uint8_t { kLine, kPixel } kind;
    Colour colour;
    int x0, y0, x1, y1;
  };
  static constexpr std::size_t kBatch = 4096;

  // Fills the next slot field by field: a call built whole and then copied
  // would be read back before its parts had reached memory, which stalls.
  void Hold(HeldCall::Kind kind, Colour colour, int x0, int y0, int x1, int y1) {
    if (!holds_) return Draw({kind, colour, x0, y0, x1, y1});
    HeldCall& call = held_[held_count_];
    call.kind = kind;
    call.colour = colour;
    call.x0 = x0;
    call.y0 = y0;
    call.x1 = x1;
    call.y1 = y1;
    if (++held_count_ == kBatch) DrawHeldNow();
  }
  // Drawing what is held changes how the picture is kept, not what it is, so
  // the readers above may do it on a canvas they only look at. This is the
  // one place that draws on a canvas seen as const; only a canvas drawn on
  // (never one made const) holds calls.
  void DrawHeld() const {
    if (held_count_ != 0) const_cast<Canvas*>(this)->DrawHeldNow();
  }
  void DrawHeldNow();
  void Draw(const HeldCall& call);
  void DrawLine(int x0, int y0, int x1, int y1, Colour colour, const Rect& view);
  void DrawPixel(int x, int y, Colour colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[Index(x, y)] = Stored(colour);
    Touch(x, y, x + 1, y + 1);
  }

  // The same swap turns a colour value into a stored pixel and back.
  Colour Stored(Colour c) const { return order_ == PixelOrder::kShow ? c : SwapRedBlue(c); }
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
  struct FreeMemory {
    void operator()(Colour* p) const;
  };
  std::unique_ptr<Colour[], FreeMemory> own_;
  Colour* pixels_;
  PixelOrder order_ = PixelOrder::kShow;
  // Only a canvas with memory of its own holds calls back: the owner of a
  // window's image reads it without asking the canvas.
  bool holds_ = false;
  std::vector<HeldCall> held_;
  std::size_t held_count_ = 0;
  Rect dirty_;
};

}  // namespace curveshow
