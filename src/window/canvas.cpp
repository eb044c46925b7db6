#include "window/canvas.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace curveshow {
namespace {

__extension__ typedef __int128 Wide;  // products of two 33-bit spans

// Indices i in [0, n] for which start + direction * i lies in [0, limit).
bool ClipMajor(std::int64_t start, int direction, std::int64_t n, std::int64_t limit,
               std::int64_t* first, std::int64_t* last) {
  std::int64_t lo = direction > 0 ? -start : start - (limit - 1);
  std::int64_t hi = direction > 0 ? limit - 1 - start : start;
  *first = std::max<std::int64_t>(lo, 0);
  *last = std::min<std::int64_t>(hi, n);
  return *first <= *last;
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0),
      dirty_{INT_MAX, INT_MAX, INT_MIN, INT_MIN} {}

void Canvas::Fill(Colour colour) {
  std::fill(pixels_.begin(), pixels_.end(), colour);
  Touch(0, 0, width_, height_);
}

DirtyRect Canvas::TakeDirty() {
  DirtyRect taken = dirty_;
  taken.left = std::max(taken.left, 0);
  taken.top = std::max(taken.top, 0);
  taken.right = std::min(taken.right, width_);
  taken.bottom = std::min(taken.bottom, height_);
  dirty_ = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  return taken.empty() ? DirtyRect{} : taken;
}

// Walks the major axis one pixel at a time; the minor axis moves at step i by
// i * minor_span / major_span rounded half away from the start, kept exactly
// with an integer remainder. Clipping picks the first and last visible i on
// the major axis and starts the remainder there, so nothing is stepped
// through outside the canvas and the pixels match an unclipped walk.
void Canvas::Line(int x0, int y0, int x1, int y1, Colour colour) {
  const std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
  const std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t major0 = x_major ? x0 : y0;
  const std::int64_t minor0 = x_major ? y0 : x0;
  const std::int64_t major_span = std::llabs(x_major ? dx : dy);
  const std::int64_t minor_span = std::llabs(x_major ? dy : dx);
  const int major_dir = (x_major ? dx : dy) < 0 ? -1 : 1;
  const int minor_dir = (x_major ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t major_limit = x_major ? width_ : height_;
  const std::int64_t minor_limit = x_major ? height_ : width_;

  std::int64_t first = 0;
  std::int64_t last = 0;
  if (!ClipMajor(major0, major_dir, major_span, major_limit, &first, &last)) return;
  if (major_span == 0) {  // a single point
    SetPixel(x0, y0, colour);
    return;
  }

  // minor offset at step i = floor((2 * i * minor_span + major_span) / (2 * major_span))
  const Wide den = static_cast<Wide>(2) * major_span;
  const Wide num = static_cast<Wide>(2) * first * minor_span + major_span;
  std::int64_t offset = static_cast<std::int64_t>(num / den);
  std::int64_t rem = static_cast<std::int64_t>(num % den);
  const std::int64_t den64 = 2 * major_span;
  const std::int64_t rise = 2 * minor_span;

  const std::ptrdiff_t major_stride = x_major ? 1 : width_;
  const std::ptrdiff_t minor_stride = x_major ? width_ : 1;
  std::int64_t major = major0 + major_dir * first;
  std::int64_t minor = minor0 + minor_dir * offset;
  for (std::int64_t i = first; i <= last; ++i) {
    if (minor >= 0 && minor < minor_limit) {
      pixels_[static_cast<std::size_t>(major * major_stride + minor * minor_stride)] = colour;
    }
    major += major_dir;
    rem += rise;
    if (rem >= den64) {
      rem -= den64;
      minor += minor_dir;
    }
  }
  // The segment's bounding box, cut to the canvas, covers every pixel set.
  const auto clamp = [](std::int64_t v, std::int64_t hi) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, hi)); };
  const int left = clamp(std::min(x0, x1), width_);
  const int top = clamp(std::min(y0, y1), height_);
  const int right = clamp(std::max<std::int64_t>(x0, x1) + 1, width_);
  const int bottom = clamp(std::max<std::int64_t>(y0, y1) + 1, height_);
  if (left < right && top < bottom) Touch(left, top, right, bottom);
}

}  // namespace curveshow
