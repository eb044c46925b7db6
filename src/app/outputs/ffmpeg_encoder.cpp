#include "app/outputs/ffmpeg_encoder.h"

#include <chrono>

#include "render/rgb_rows.h"
#include "show/stop_request.h"

namespace curveshow {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

FfmpegEncoder::FfmpegEncoder(int width, int height, const StopRequest& stop)
    : width_(width),
      stop_(stop),
      // A new canvas is black, and so is this.
      rgb_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0) {}

bool FfmpegEncoder::Frame(Canvas& canvas) {
  const Clock::time_point start = Clock::now();
  const Rect changed = canvas.TakeDirty();
  for (int y = changed.top; y < changed.bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    CanvasRowToRgb(canvas, y, changed.left, changed.right, rgb_.data() + (row + changed.left) * 3);
  }
  const Clock::time_point converted = Clock::now();
  timings_.convert += std::chrono::duration<double>(converted - start).count();
  const bool sent = process_.Send(rgb_.data(), rgb_.size(), stop_);
  timings_.send += SecondsSince(converted);
  return sent;
}

bool FfmpegEncoder::Complete(std::string* error) {
  const Clock::time_point start = Clock::now();
  const bool completed = process_.Complete(stop_, error);
  timings_.complete += SecondsSince(start);
  timings_.ffmpeg_cpu = process_.cpu_seconds();
  return completed;
}

}  // namespace curveshow
