/*
 * Keeps a small canvas with the frame and step rates drawn as digits, redrawn at most twice a
 * second. It also copies areas of the window from a canvas into the window's image, swapping red
 * and blue when the canvas's order needs it.
 */
#include "window/frame_rate_overlay.h"

#include <algorithm>
#include <string>

#include "render/label_font.h"
#include "show/numeric.h"

namespace curveshow {
namespace {

// A rate to the nearest whole number ("1234") or tenth ("59.9"), ties to
// even; rates here are far below 2^51.
std::string Whole(double rate) { return std::to_string(static_cast<std::int64_t>(RoundHalfEven(rate))); }

std::string Tenths(double rate) {
  // Rounds to whole tenths first, so 59.96 gives 600 and prints "60.0" with no digit carried by
  // hand.
  const auto tenths = static_cast<std::int64_t>(RoundHalfEven(rate * 10));
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

bool FrameRateOverlay::Frame(Clock::time_point now, std::int64_t steps) {
  ++frames_;
  const double seconds = std::chrono::duration<double>(now - since_).count();
  // The first frame always draws and shows zero rates, because since_ is still the clock's epoch
  // and no span has been measured yet.
  if (picture_ && seconds < 0.5) return false;
  const std::string text = picture_ ? Tenths(static_cast<double>(frames_) / seconds) + " fps " +
                                          Whole(static_cast<double>(steps - steps_) / seconds) + " steps/s"
                                    : "0.0 fps 0 steps/s";
  constexpr int kScale = 2;
  constexpr int kMargin = 3;
  const int width = DigitsWidth(text, kScale) + 2 * kMargin;
  const int height = kGlyphHeight * kScale + 2 * kMargin;
  // A new canvas is made only when the text's width changes; the height never changes.
  if (!picture_ || picture_->width() != width) picture_ = std::make_unique<Canvas>(width, height);
  picture_->Fill(kBlack);
  DrawDigits(*picture_, kMargin, kMargin, text, kScale, Rgb(255, 255, 255), {0, 0, width, height});
  since_ = now;
  frames_ = 0;
  steps_ = steps;
  return true;
}

void CopyToImage(const Canvas& picture, const Rect& a, int origin_x, int origin_y, const WindowImage& image) {
  const Colour* pixels = picture.pixels();
  for (int y = a.top; y < a.bottom; ++y) {
    const Colour* src =
        pixels + static_cast<std::size_t>(y - origin_y) * static_cast<std::size_t>(picture.width()) - origin_x;
    std::uint32_t* dst = image.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.stride);
    if (picture.order() == PixelOrder::kRedHigh) {
      std::copy(src + a.left, src + a.right, dst + a.left);
    } else {
      for (int x = a.left; x < a.right; ++x) dst[x] = SwapRedBlue(src[x]);
    }
  }
}

}  // namespace curveshow
