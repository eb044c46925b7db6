#include "render/canvas.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include "render/picture_memory.h"
#include "show/mul_div.h"

namespace curveshow {
namespace {

// Below this major span, 2 * first * minor_span + major_span fits in 62 bits.
constexpr std::int64_t kShortSpan = std::int64_t{1} << 30;

// Indices i in [0, n] for which start + direction * i lies in [0, limit).
bool ClipMajor(std::int64_t start, int direction, std::int64_t n, std::int64_t limit, std::int64_t* first,
               std::int64_t* last) {
  std::int64_t lo = direction > 0 ? -start : start - (limit - 1);
  std::int64_t hi = direction > 0 ? limit - 1 - start : start;
  *first = std::max<std::int64_t>(lo, 0);
  *last = std::min<std::int64_t>(hi, n);
  return *first <= *last;
}

// Sets the n + 1 pixels of a walk that stays on the canvas, from p on: each
// step moves one pixel along the major axis and, when the remainder carries,
// one along the minor axis as well. On most slopes the carry is a coin toss
// for the branch predictor, so the sign of the carried remainder picks the
// step from a table instead of a branch.
void Walk(Colour* p, std::int64_t n, std::int64_t rem, std::int64_t rise, std::int64_t den, std::ptrdiff_t major_step,
          std::ptrdiff_t minor_step, Colour colour) {
  const std::ptrdiff_t steps[2] = {major_step + minor_step, major_step};
  const std::int64_t fall = rise - den;
  for (;; --n) {
    *p = colour;
    if (n == 0) return;
    const std::int64_t carried = rem + fall;
    const std::uint64_t stays = static_cast<std::uint64_t>(carried) >> 63;
    rem = carried < 0 ? rem + rise : carried;
    p += steps[stays];
  }
}

// A segment that lies wholly on the canvas: its walk starts at its first end
// point and needs neither clipping nor a test at any pixel. start is the
// first end point's pixel and stride the canvas's row length.
void WalkWithin(Colour* start, std::ptrdiff_t stride, int x0, int y0, int x1, int y1, Colour colour) {
  const int x_span = x1 < x0 ? x0 - x1 : x1 - x0;
  const int y_span = y1 < y0 ? y0 - y1 : y1 - y0;
  // A fifth of a show's segments join neighbouring pixels, or stay on one.
  if (x_span <= 1 && y_span <= 1) {
    start[0] = colour;
    start[(x1 - x0) + (y1 - y0) * stride] = colour;
    return;
  }
  const bool x_major = x_span >= y_span;
  const std::ptrdiff_t x_step = x1 < x0 ? -1 : 1;
  const std::ptrdiff_t y_step = y1 < y0 ? -stride : stride;
  const std::int64_t major_span = x_major ? x_span : y_span;
  const std::int64_t minor_span = x_major ? y_span : x_span;
  Walk(start, major_span, major_span, 2 * minor_span, 2 * major_span, x_major ? x_step : y_step,
       x_major ? y_step : x_step, colour);
}

// Memory for a picture of width x height pixels, black. Where size_t has 32
// bits (i686, armhf, WebAssembly) a large picture's byte count does not fit
// and is refused, not wrapped round to a small one.
Colour* AllocatePicture(int width, int height) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * sizeof(Colour);
  if (bytes > std::numeric_limits<std::size_t>::max()) throw std::bad_alloc();
  const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  void* memory = AllocatePictureMemory(std::max<std::size_t>(pixels * sizeof(Colour), 1));
  if (!memory) throw std::bad_alloc();
  std::fill_n(static_cast<Colour*>(memory), pixels, kBlack);
  return static_cast<Colour*>(memory);
}

}  // namespace

void Canvas::FreeMemory::operator()(Colour* p) const { FreePictureMemory(p); }

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      own_(AllocatePicture(width, height)),
      pixels_(own_.get()),
      holds_(true),
      dirty_{INT_MAX, INT_MAX, INT_MIN, INT_MIN} {
  held_.resize(kBatch);
}

Canvas::Canvas(int width, int height, Colour* memory, PixelOrder order)
    : width_(width), height_(height), pixels_(memory), order_(order), dirty_{INT_MAX, INT_MAX, INT_MIN, INT_MIN} {
  Fill(kBlack);
}

// Most held segments lie wholly on the canvas; they are walked here, with
// the changed area kept in registers until the batch is done. The rest go
// the long way, clipped.
void Canvas::DrawHeldNow() {
  const auto width = static_cast<unsigned>(width_);
  const auto height = static_cast<unsigned>(height_);
  Rect changed = dirty_;
  for (std::size_t i = 0; i < held_count_; ++i) {
    const HeldCall& call = held_[i];
    if (call.kind == HeldCall::Kind::kLine && static_cast<unsigned>(call.x0) < width &&
        static_cast<unsigned>(call.x1) < width && static_cast<unsigned>(call.y0) < height &&
        static_cast<unsigned>(call.y1) < height) {
      WalkWithin(pixels_ + Index(call.x0, call.y0), width_, call.x0, call.y0, call.x1, call.y1, Stored(call.colour));
      changed.left = std::min({changed.left, call.x0, call.x1});
      changed.top = std::min({changed.top, call.y0, call.y1});
      changed.right = std::max({changed.right, call.x0 + 1, call.x1 + 1});
      changed.bottom = std::max({changed.bottom, call.y0 + 1, call.y1 + 1});
    } else {
      dirty_ = changed;
      Draw(call);
      changed = dirty_;
    }
  }
  dirty_ = changed;
  held_count_ = 0;
}

void Canvas::Draw(const HeldCall& call) {
  switch (call.kind) {
    case HeldCall::Kind::kLine:
      DrawLine(call.x0, call.y0, call.x1, call.y1, call.colour, {0, 0, width_, height_});
      break;
    case HeldCall::Kind::kPixel: DrawPixel(call.x0, call.y0, call.colour); break;
  }
}

// Whatever is held would be painted over.
void Canvas::Fill(Colour colour) {
  held_count_ = 0;
  std::fill(pixels_, pixels_ + Index(0, height_), Stored(colour));
  Touch(0, 0, width_, height_);
}

void Canvas::CopyFrom(const Canvas& other) {
  DrawHeld();
  other.DrawHeld();
  const int width = std::min(width_, other.width_);
  const int height = std::min(height_, other.height_);
  for (int y = 0; y < height; ++y) {
    const Colour* from = other.pixels_ + other.Index(0, y);
    Colour* to = pixels_ + Index(0, y);
    if (order_ == other.order_) {
      std::copy(from, from + width, to);
    } else {
      std::transform(from, from + width, to, SwapRedBlue);
    }
  }
  if (width > 0 && height > 0) Touch(0, 0, width, height);
}

Rect Canvas::TakeDirty() {
  DrawHeld();
  Rect taken = dirty_;
  taken.left = std::max(taken.left, 0);
  taken.top = std::max(taken.top, 0);
  taken.right = std::min(taken.right, width_);
  taken.bottom = std::min(taken.bottom, height_);
  dirty_ = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  return taken.empty() ? Rect{} : taken;
}

void Canvas::Fill(Colour colour, const Rect& view) {
  DrawHeld();
  for (int y = view.top; y < view.bottom; ++y) {
    Colour* row = pixels_ + Index(0, y);
    std::fill(row + view.left, row + view.right, Stored(colour));
  }
  if (!view.empty()) Touch(view.left, view.top, view.right, view.bottom);
}

// Walks the major axis one pixel at a time; the minor axis moves at step i by
// i * minor_span / major_span rounded half away from the start, kept exactly
// with an integer remainder. Clipping picks the first and last visible i on
// the major axis and starts the remainder there, so nothing is stepped
// through outside the view and the pixels match an unclipped walk. The walk
// depends only on the end points' differences, so a view shows exactly what
// a canvas of its own size would.
void Canvas::DrawLine(int x0, int y0, int x1, int y1, Colour colour, const Rect& view) {
  const std::int64_t view_width = view.right - view.left;
  const std::int64_t view_height = view.bottom - view.top;
  const int box_left = std::min(x0, x1);
  const int box_top = std::min(y0, y1);
  const int box_right = std::max(x0, x1);
  const int box_bottom = std::max(y0, y1);
  // A segment whose bounding box misses the view sets nothing. The show's
  // large figures swing far past the edges, a million segments in a full
  // show, and one that runs alongside the view would otherwise be walked
  // pixel by pixel for nothing.
  if (box_right < 0 || box_bottom < 0 || box_left >= view_width || box_top >= view_height) return;

  // Most segments lie wholly in the view: their walk starts at their first
  // end point and needs neither clipping nor a test at any pixel.
  if (box_left >= 0 && box_top >= 0 && box_right < view_width && box_bottom < view_height) {
    WalkWithin(pixels_ + Index(view.left + x0, view.top + y0), width_, x0, y0, x1, y1, Stored(colour));
    Touch(view.left + box_left, view.top + box_top, view.left + box_right + 1, view.top + box_bottom + 1);
    return;
  }

  const std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
  const std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t major0 = x_major ? x0 : y0;
  const std::int64_t minor0 = x_major ? y0 : x0;
  const std::int64_t major_span = std::llabs(x_major ? dx : dy);
  const std::int64_t minor_span = std::llabs(x_major ? dy : dx);
  const int major_dir = (x_major ? dx : dy) < 0 ? -1 : 1;
  const int minor_dir = (x_major ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t major_limit = x_major ? view_width : view_height;
  const std::int64_t minor_limit = x_major ? view_height : view_width;

  std::int64_t first = 0;
  std::int64_t last = 0;
  if (!ClipMajor(major0, major_dir, major_span, major_limit, &first, &last)) return;
  if (major_span == 0) {  // a single point
    if (y0 >= 0 && y0 < view_height) DrawPixel(x0 + view.left, y0 + view.top, colour);
    return;
  }

  // minor offset at step i = floor((2 * i * minor_span + major_span) / (2 * major_span)).
  // A walk from the segment's own start needs no division, and most walks
  // start there; a clipped one divides in wider arithmetic only when the spans are
  // too long for the product to fit in 64.
  const std::int64_t den = 2 * major_span;
  const std::int64_t rise = 2 * minor_span;
  std::int64_t offset = 0;
  std::int64_t rem = major_span;
  if (first > 0) {
    if (major_span < kShortSpan) {
      const std::int64_t num = rise * first + major_span;
      offset = num / den;
      rem = num % den;
    } else {
      const QuotientRemainder q = MulAddDivide(rise, first, major_span, den);  // 66 bits
      offset = static_cast<std::int64_t>(q.quotient);
      rem = static_cast<std::int64_t>(q.remainder);
    }
  }

  // The walk moves one index through the pixels; it is only read as an index
  // once the pixel it names is known to lie on the canvas. The minor axis runs
  // monotonically from minor0 to the far end point, so when both lie on the
  // canvas no pixel of the walk needs its own test.
  const std::int64_t minor1 = minor0 + minor_dir * minor_span;
  const bool minor_inside = minor0 >= 0 && minor0 < minor_limit && minor1 >= 0 && minor1 < minor_limit;
  const std::ptrdiff_t major_stride = x_major ? 1 : width_;
  const std::ptrdiff_t minor_stride = x_major ? width_ : 1;
  const std::ptrdiff_t major_step = major_dir * major_stride;
  const std::ptrdiff_t minor_step = minor_dir * minor_stride;
  std::int64_t minor = minor0 + minor_dir * offset;
  std::ptrdiff_t at = (major0 + major_dir * first) * major_stride + minor * minor_stride +
                      static_cast<std::ptrdiff_t>(Index(view.left, view.top));
  colour = Stored(colour);
  if (minor_inside) {
    Walk(pixels_ + at, last - first, rem, rise, den, major_step, minor_step, colour);
  } else {
    for (std::int64_t i = first;; ++i) {
      if (minor >= 0 && minor < minor_limit) pixels_[at] = colour;
      if (i == last) break;
      at += major_step;
      rem += rise;
      if (rem >= den) {
        rem -= den;
        minor += minor_dir;
        at += minor_step;
      }
    }
  }
  // The segment's box covers every pixel set.
  const Rect box = SegmentBox(x0, y0, x1, y1, view);
  if (!box.empty()) Touch(box.left, box.top, box.right, box.bottom);
}

}  // namespace curveshow
