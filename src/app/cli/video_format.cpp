#include "app/cli/video_format.h"

#include <algorithm>
#include <cctype>

namespace curveshow {

std::optional<VideoFormat> VideoFormatOf(std::string_view path) {
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  std::string extension(path.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "mp4") return VideoFormat::kMp4;
  if (extension == "webm") return VideoFormat::kWebm;
  if (extension == "gif") return VideoFormat::kGif;
  return std::nullopt;
}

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

}  // namespace curveshow
