#include "app/outputs/ffmpeg_encoder.h"

#include <chrono>

#include "render/rgb_rows.h"
#include "show/stop_request.h"

namespace curveshow {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The full argument list, program first, for an ffmpeg that reads rgb24
// frames of width x height at frame_rate a second from its standard input
// and writes the video to `output` (a name it cannot guess the format from).
// clang-format off: ffmpeg's arguments read best as option and value pairs.
std::vector<std::string> FfmpegArguments(const std::string& program, VideoFormat format, int width, int height,
                                         int frame_rate, const std::string& output) {
  std::vector<std::string> args = {program,     "-hide_banner",
                                   "-nostdin",  "-nostats",
                                   "-loglevel", "error",
                                   "-f",        "rawvideo",
                                   "-pix_fmt",  "rgb24",
                                   "-s",        std::to_string(width) + "x" + std::to_string(height),
                                   "-r",        std::to_string(frame_rate),
                                   "-i",        "-"};
  // Colours are converted and tagged as BT.709, so that players do not guess.
  const std::vector<std::string> bt709 = {"-colorspace", "bt709", "-color_primaries", "bt709",
                                          "-color_trc",  "bt709", "-color_range",     "tv"};
  const auto append = [&args](std::initializer_list<std::string> more) { args.insert(args.end(), more); };
  switch (format) {
    case VideoFormat::kMp4:
      // For sharing: H.264 with 4:2:0 colour plays everywhere, though it
      // pales one-pixel lines. The pipe and the colour conversion set the
      // pace, so x264's fastest preset costs only file size.
      append({"-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p", "-c:v", "libx264", "-preset",
              "ultrafast", "-crf", "20"});
      args.insert(args.end(), bt709.begin(), bt709.end());
      append({"-movflags", "+faststart", "-f", "mp4"});
      break;
    case VideoFormat::kWebm:
      // For a faithful copy: VP9 with full 4:4:4 colour keeps the colour of
      // every one-pixel line, at the price of players without VP9 profile 1.
      // One thread: libvpx 1.12's threaded realtime 4:4:4 encoder crashes at
      // 640x480 and 800x600, and one thread is as fast here at 1280x720.
      append({"-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv444p", "-c:v", "libvpx-vp9", "-deadline",
              "realtime", "-cpu-used", "8", "-threads", "1", "-crf", "24", "-b:v", "0"});
      args.insert(args.end(), bt709.begin(), bt709.end());
      append({"-f", "webm"});
      break;
    case VideoFormat::kGif:
      // Two passes in one graph: palettegen sees every frame before
      // paletteuse maps the first, so the palette serves the whole
      // recording. Ordered dithering leaves the black background alone,
      // where error diffusion would sprinkle it around every dot.
      append({"-filter_complex",
              "split[a][b];[a]palettegen=stats_mode=full:reserve_transparent=0[p];"
              "[b][p]paletteuse=dither=bayer:bayer_scale=3:diff_mode=rectangle",
              "-f", "gif"});
      break;
  }
  append({"-y", output});
  return args;
}
// clang-format on

}  // namespace

FfmpegEncoder::FfmpegEncoder(int width, int height, const StopRequest& stop)
    : width_(width),
      height_(height),
      stop_(stop),
      // A new canvas is black, and so is this.
      rgb_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0) {}

bool FfmpegEncoder::Start(const std::string& program, VideoFormat format, int frame_rate, const std::string& output,
                          std::FILE* file, std::string* error) {
  return process_.Start(FfmpegArguments(program, format, width_, height_, frame_rate, output), file, error);
}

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
