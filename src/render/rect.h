// A rectangle of pixels: left and top included, right and bottom excluded.
#pragma once

#include <algorithm>

namespace curveshow {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;

  // The rectangle of that size with its top-left corner at (left, top).
  static constexpr Rect At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr bool empty() const { return right <= left || bottom <= top; }

  // The part of this one that lies in the other; may be empty.
  constexpr Rect Intersect(const Rect& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  constexpr Rect Union(const Rect& other) const {
    if (empty()) return other;
    if (other.empty()) return *this;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }
  constexpr Rect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace curveshow
