// The frame rate and the steps per second, shown in the window's top-left
// corner on top of the picture and never in it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "render/canvas.h"
#include "window/backend.h"

namespace curveshow {

class FrameRateOverlay {
 public:
  using Clock = std::chrono::steady_clock;
  // Where its top-left corner lies in the window.
  static constexpr int kX = 8;
  static constexpr int kY = 8;

  // A frame is shown at `now` after `steps` steps of the show; true when the
  // text changed (twice a second), and so must be shown again.
  bool Frame(Clock::time_point now, std::int64_t steps);
  // The text as a picture; null before the first frame.
  const Canvas* picture() const { return picture_.get(); }

 private:
  std::unique_ptr<Canvas> picture_;
  Clock::time_point since_{};
  std::int64_t frames_ = 0;
  std::int64_t steps_ = 0;
};

// Copies the area a of the window from a picture whose top-left corner lies
// at (origin_x, origin_y) of the window into the window's image, whose pixels
// are 0x00RRGGBB.
void CopyToImage(const Canvas& picture, const Rect& a, int origin_x, int origin_y, const WindowImage& image);

}  // namespace curveshow
