/*
 * Checks a parsed command line as a whole and returns the first problem as a UsageError, or
 * nothing. CheckTogether runs once parsing has filled ParseState: it rejects options that conflict
 * or that need another, and it finishes reading values whose meaning depends on other options,
 * writing the frame rate into Options. A recording's own checks live in CheckRecording, which uses
 * RecordingFrames to size a GIF before anything is made. The order of the checks decides which
 * message a command line with several problems gets.
 */
#include "app/cli/option_checks.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/video_format.h"
#include "show/pace.h"

namespace curveshow {
namespace {

// "--png, --log, --record or --contact-sheet", as the build has them, in
// the order --help lists them.
std::string OutputOptions(Build build) {
  std::vector<std::string_view> names;
  for (const OutputSpec* output : OutputsAsListed()) {
    if (output->builds & build) names.push_back(output->option);
  }
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The last gap takes " or ", the others ", ", as in "--png, --log or --record".
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  return list;
}

}  // namespace

std::optional<UsageError> CheckTogether(ParseState& state, Build build) {
  Options& o = state.o;
  if (o.headless && o.window) return UsageError{"--headless and --window do not go together"};
  // With both --root and --window-id given, the message names --window-id.
  if ((o.root || o.window_id) && (o.headless || o.window)) {
    return UsageError{std::string(o.window_id ? "--window-id" : "--root") + " draws into an existing window; it " +
                      "goes with neither --headless nor --window"};
  }
  // The message names the first conflicting option in this order: --headless, --window, --loop,
  // --window-id, then --root.
  if (o.wallpaper && (o.headless || o.window || o.root || o.window_id || o.loop)) {
    return UsageError{std::string("--wallpaper and ") +
                      (o.headless    ? "--headless"
                       : o.window    ? "--window"
                       : o.loop      ? "--loop"
                       : o.window_id ? "--window-id"
                                     : "--root") +
                      " do not go together: a wallpaper plays behind the desktop's windows until it is stopped"};
  }
  if ((o.monitors || o.fps || o.loop) && o.headless) {
    return UsageError{std::string(o.fps    ? "--fps"
                                  : o.loop ? "--loop"
                                           : "--monitors") +
                      " goes with a window, not --headless"};
  }
  if (o.size && !o.headless) return UsageError{"--size goes with --headless (use --window WxH for a window)"};
  const OutputSpec* to_standard_output = nullptr;
  for (const OutputSpec* listed : OutputsAsListed()) {
    const OutputSpec& output = *listed;
    const std::string& path = o.*output.path;
    // Recordings are skipped here so that CheckRecording gives their --headless message with the
    // rest of its checks.
    if (path.empty() || output.kind == OutputKind::kRecording) continue;  // CheckRecording says more
    if (output.headless_only && !o.headless) return UsageError{std::string(output.option) + " goes with --headless"};
    // Only "-" as a path means standard output; an output that cannot write there needs a real
    // file name.
    if (path != "-") continue;
    if (!output.to_standard_output) return UsageError{std::string(output.option) + " needs a file name"};
    // to_standard_output holds the first listed output that took "-", so a second one is named
    // after it in the message.
    if (to_standard_output) {
      return UsageError{std::string(to_standard_output->option) + " - and " + std::string(output.option) +
                        " - cannot both write to standard output"};
    }
    to_standard_output = &output;
  }
  if (state.plot_option.size() && o.svg_path.empty()) {
    return UsageError{std::string(state.plot_option) + " goes with --svg"};
  }
  if (state.margin_given && !o.plot.paper) return UsageError{"--margin goes with --paper"};
  // The margin is taken on both sides of the smaller edge: with a 210000 µm edge, a margin of
  // 105000 µm leaves 0 and fails, reported as 210 mm.
  if (const auto& paper = o.plot.paper; paper && 2 * o.plot.margin_um >= std::min(paper->width_um, paper->height_um)) {
    return UsageError{"--margin leaves no room on that paper: the margins take all of its " +
                      std::to_string(std::min(paper->width_um, paper->height_um) / 1000) + " mm"};
  }
  // The window always plays from the start; only outputs can start later.
  if (o.from_scene > 1 && !o.headless) return UsageError{"--from-scene goes with --headless"};
  // Parsing already made --from-scene above 1 a headless-only option, so this order check applies
  // to headless runs or to a start of 1.
  if (o.from_scene > o.until_scene) {
    return UsageError{"--from-scene " + std::to_string(o.from_scene) + " comes after --until-scene " +
                      std::to_string(o.until_scene)};
  }
  const auto& frame_rate = state.frame_rate;
  // The same --frame-rate text means two things: in a headless run it is the recording's rate, 1
  // to 120, stored in frame_rate; otherwise it is the window's, stored in window_frame_rate with
  // its own range.
  if (frame_rate && o.headless) {
    if (o.record_path.empty()) return UsageError{"--frame-rate goes with --record or a window"};
    if (!ParseWhole(*frame_rate, &o.frame_rate) || o.frame_rate < 1 || o.frame_rate > 120) {
      return UsageError{"--frame-rate wants a whole number of frames a second from 1 to 120 for --record, not " +
                        Quoted(*frame_rate)};
    }
  } else if (frame_rate) {
    if (auto problem = ReadWindowFrameRate("--frame-rate", *frame_rate, &o.window_frame_rate, " for a window")) {
      return UsageError{*problem};
    }
  }
  if (!o.record_path.empty()) {
    if (auto e = CheckRecording(o)) return *e;
  }
  // A run that writes nothing would work for minutes and show nobody anything.
  const auto writes = [&o](const OutputSpec& output) { return !(o.*output.path).empty(); };
  // --help and --version are let through, since they produce output of their own.
  if (o.headless && std::none_of(OutputTable().begin(), OutputTable().end(), writes) && !o.help && !o.version) {
    return UsageError{"--headless needs an output: " + OutputOptions(build)};
  }
  return std::nullopt;
}

std::optional<std::string> ReadWindowFrameRate(std::string_view spelled, std::string_view value, int* rate,
                                               std::string_view what_for) {
  // The message appends what_for after the range, so a window's check reads "from N to M for a
  // window, not '…'".
  if (ParseWhole(value, rate) && *rate >= kWindowFrameRateLeast && *rate <= kWindowFrameRateMost) return std::nullopt;
  return std::string(spelled) + " wants a whole number of frames a second from " +
         std::to_string(kWindowFrameRateLeast) + " to " + std::to_string(kWindowFrameRateMost) + std::string(what_for) +
         ", not " + Quoted(value);
}

std::optional<UsageError> CheckRecording(const Options& o) {
  if (!o.headless) return UsageError{"--record goes with --headless"};
  const auto format = VideoFormatOf(o.record_path);
  if (!format) {
    return UsageError{"cannot tell the video type of " + Quoted(o.record_path) +
                      " (--record makes .mp4, .webm or .gif files)"};
  }
  // A recording is paced by the show's clock; at 'max' there is none.
  if (o.speed == 0) return UsageError{"--record needs a pace: give --speed a factor, not 'max'"};
  // Without --size, the checks use the size a headless run takes by default.
  const Size size = o.size.value_or(kDefaultHeadlessSize);
  if (*format == VideoFormat::kMp4 && (size.width % 2 != 0 || size.height % 2 != 0)) {
    return UsageError{"an .mp4 recording needs an even width and height, not " + std::to_string(size.width) + "x" +
                      std::to_string(size.height) + " (.webm and .gif take any size)"};
  }
  if (*format == VideoFormat::kGif) {
    // 4LL makes the product 64-bit before the multiplications; 1000 frames at 640x360 give 1000 ×
    // 4 × 230400 = 921,600,000 bytes, reported as 878 MiB after the shift by 20.
    const long long bytes = RecordingFrames(o) * 4LL * size.width * size.height;
    if (bytes > kGifFrameBytesLimit) {
      return UsageError{"a GIF of that many frames at that size needs " + std::to_string(bytes >> 20) +
                        " MiB while its palette is chosen (at most " + std::to_string(kGifFrameBytesLimit >> 20) +
                        "); record fewer scenes, a smaller size or a lower frame rate, or use .mp4 or .webm"};
    }
  }
  return std::nullopt;
}

std::int64_t RecordingFrames(const Options& options) {
  // The frame count comes from a FrameClock at the run's speed and rate, advanced over the scenes'
  // steps and then paused for their pause, not from a formula here.
  const SceneLength length = LengthOf(options.from_scene, options.until_scene);
  FrameClock clock(options.speed, options.frame_rate);
  clock.Advance(length.steps);
  clock.Pause(length.pause_ms);
  return clock.frames_to_end();
}

}  // namespace curveshow
