#include "app/options.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "app/recorder.h"
#include "app/video_format.h"

namespace curveshow {

const char kVersionLine[] = "curveshow 1.00.0003";

const char kUsage[] =
    "Usage: curveshow [OPTION]...\n"
    "Plays the curve show full screen; a click or a character key ends it.\n"
    "\n"
    "  --window WxH        play in an ordinary window of that inner size\n"
    "  --speed X           pace: X times 50,000 steps per second (0.01 to 1000),\n"
    "                      or 'max' for as fast as the machine goes\n"
    "  --stats             print pacing figures on stderr at the end\n"
    "  --all-screens       one show per monitor (the same as --monitors each)\n"
    "  --monitors HOW      full screen over every monitor: 'each' (a show per\n"
    "                      monitor), 'span' (one show over all of them) or\n"
    "                      'primary' (a show on the primary one, the rest black)\n"
    "  --loop              play the show again after its end, until a click or a\n"
    "                      key ends it (for a screensaver started by an idle daemon)\n"
    "  --backend NAME      the window system: 'x11' or 'wayland' (default: Wayland\n"
    "                      when WAYLAND_DISPLAY is set, else X11)\n"
    "  --fps               show the frame rate and steps per second in a corner\n"
    "  --root              as a screensaver: draw into $XSCREENSAVER_WINDOW or the\n"
    "                      root window, take no input, start again after the end\n"
    "  --window-id ID      the same, into that existing window (decimal or 0x hex)\n"
    "  --headless          render without a window, as fast as possible\n"
    "  --size WxH          drawing size for --headless (default 1920x1080)\n"
    "  --png FILE          write the last picture as a PNG (with --headless)\n"
    "  --log FILE          write the draw-call log; '-' is standard output\n"
    "  --until-scene N     stop after scene N's loop (1 to 20)\n"
  "  --from-scene N      start recordings and contact sheets at scene N (with\n"
  "                      --headless); the show still runs from its start, and\n"
  "                      --png still writes the picture at the end\n"
  "  --record FILE       record the show as a video, paced as the window plays it\n"
  "                      (with --headless); FILE ends in .mp4, .webm or .gif;\n"
  "                      needs ffmpeg (CURVESHOW_FFMPEG may name the program)\n"
  "  --frame-rate N      frames a second for --record (1 to 120, default 30), or\n"
  "                      at most that many with a window (10 to 240; default the\n"
  "                      display's rate)\n"
  "  --contact-sheet FILE\n"
  "                      write one PNG of each scene's last picture, labelled, in\n"
  "                      a grid of five columns (with --headless)\n"
    "  /s, /p HWND, /c, /a as a Windows screensaver: the show on every monitor,\n"
    "                      the preview, the settings (there are none), the password\n"
    "  --version           print the version and exit\n"
    "  --help              print this help and exit\n"
    "\n"
    "Exit status: 0 when the show ends, by itself or by the user; 1 for a failure\n"
    "such as an unwritable output or no display; 2 for a usage error; 3 for a\n"
    "run-time fault of the show.\n";

namespace {

template <typename T>
bool ParseWhole(std::string_view text, T* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end && !text.empty();
}

std::string Quoted(std::string_view s) {
  std::string quoted(1, '\'');
  quoted.append(s);
  quoted.push_back('\'');
  return quoted;
}

}  // namespace

std::optional<std::uint64_t> ParseWindowId(std::string_view text) {
  std::uint64_t id = 0;
  const bool hex = text.starts_with("0x") || text.starts_with("0X");
  if (hex) text.remove_prefix(2);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, id, hex ? 16 : 10);
  if (ec != std::errc() || ptr != end || text.empty() || id == 0) return std::nullopt;
  return id;
}

std::optional<Size> ParseSize(std::string_view text) {
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  Size size;
  if (!ParseWhole(text.substr(0, x), &size.width) || !ParseWhole(text.substr(x + 1), &size.height)) {
    return std::nullopt;
  }
  if (size.width < 1 || size.width > 65535 || size.height < 1 || size.height > 65535) return std::nullopt;
  return size;
}

bool IsScreensaverFile(std::string_view path) {
  if (path.size() < 4) return false;
  std::string ending(path.substr(path.size() - 4));
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".scr";
}

bool IsScreensaverArgument(std::string_view arg) {
  if (arg.starts_with('/')) return arg.size() >= 2;
  // "-s", "-P:1234": one of the screensaver's letters, alone or before a colon
  return arg.size() >= 2 && arg[0] == '-' && std::string_view("spcaSPCA").find(arg[1]) != std::string_view::npos &&
         (arg.size() == 2 || arg[2] == ':');
}

namespace {

// Windows starts a screensaver as "NAME.scr /s", "/p HWND", "/c[:HWND]" or
// "/a HWND": one letter after '/' or '-', in either case, the window handle
// separate or after a colon, and nothing else on the line.
std::variant<Options, UsageError> ParseScreensaverArguments(const std::vector<std::string_view>& args) {
  Options o;
  const std::string_view arg = args[0];
  const auto unknown = [&] {
    return UsageError{"unknown screensaver argument " + Quoted(arg) + " (want /s, /p HWND, /c or /a)"};
  };
  if (arg.size() > 2 && arg[2] != ':') return unknown();
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
  std::optional<std::string_view> handle;
  std::size_t used = 1;
  if (arg.size() > 2) {
    handle = arg.substr(3);
  } else if (letter != 's' && args.size() > 1) {
    handle = args[1];
    used = 2;
  }
  switch (letter) {
    case 's': o.saver = Options::Saver::kShow; break;
    case 'p': o.saver = Options::Saver::kPreview; break;
    case 'c': o.saver = Options::Saver::kConfigure; break;
    case 'a': o.saver = Options::Saver::kPassword; break;
    default: return unknown();
  }
  if (used < args.size()) return UsageError{"unexpected " + Quoted(args[used]) + " after " + Quoted(arg)};
  if (handle) {
    const auto window = ParseWindowId(*handle);
    if (!window || o.saver == Options::Saver::kShow) {
      return UsageError{"malformed window handle " + Quoted(*handle) + " with " + Quoted(arg.substr(0, 2))};
    }
    o.saver_window = *window;
  } else if (o.saver == Options::Saver::kPreview) {
    return UsageError{"/p needs the preview window's handle"};
  }
  return o;
}

}  // namespace

std::variant<Options, UsageError> ParseOptions(const std::vector<std::string_view>& args) {
  if (!args.empty() && IsScreensaverArgument(args[0])) return ParseScreensaverArguments(args);
  Options o;
  std::optional<std::string_view> frame_rate;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view value;
    bool has_inline_value = false;
    if (arg.starts_with("--")) {
      if (const auto eq = arg.find('='); eq != std::string_view::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        has_inline_value = true;
      }
    }
    auto take_value = [&]() -> std::optional<std::string_view> {
      if (has_inline_value) return value;
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    auto missing = [&] { return UsageError{"option " + Quoted(arg) + " needs a value"}; };
    auto takes_none = [&]() -> std::optional<UsageError> {
      if (has_inline_value) return UsageError{"option " + Quoted(arg) + " takes no value"};
      return std::nullopt;
    };

    if (arg == "--help" || arg == "-h") {
      if (auto e = takes_none()) return *e;
      o.help = true;
    } else if (arg == "--version") {
      if (auto e = takes_none()) return *e;
      o.version = true;
    } else if (arg == "--headless") {
      if (auto e = takes_none()) return *e;
      o.headless = true;
    } else if (arg == "--root" || arg == "--fps" || arg == "--loop") {
      if (auto e = takes_none()) return *e;
      (arg == "--root" ? o.root : arg == "--fps" ? o.fps : o.loop) = true;
    } else if (arg == "--all-screens") {
      if (auto e = takes_none()) return *e;
      o.monitors = Monitors::kEach;
    } else if (arg == "--monitors") {
      auto v = take_value();
      if (!v) return missing();
      if (*v == "each") {
        o.monitors = Monitors::kEach;
      } else if (*v == "span") {
        o.monitors = Monitors::kSpan;
      } else if (*v == "primary") {
        o.monitors = Monitors::kPrimary;
      } else {
        return UsageError{"--monitors wants 'each', 'span' or 'primary', not " + Quoted(*v)};
      }
    } else if (arg == "--backend") {
      auto v = take_value();
      if (!v) return missing();
      if (*v == "x11") {
        o.backend = BackendChoice::kX11;
      } else if (*v == "wayland") {
        o.backend = BackendChoice::kWayland;
      } else {
        return UsageError{"--backend wants 'x11' or 'wayland', not " + Quoted(*v)};
      }
    } else if (arg == "--window-id") {
      auto v = take_value();
      if (!v) return missing();
      o.window_id = ParseWindowId(*v);
      if (!o.window_id) return UsageError{"malformed window id " + Quoted(*v) + " (want decimal or 0x hex)"};
    } else if (arg == "--stats") {
      if (auto e = takes_none()) return *e;
      o.stats = true;
    } else if (arg == "--size" || arg == "--window") {
      auto v = take_value();
      if (!v) return missing();
      auto size = ParseSize(*v);
      if (!size) {
        return UsageError{"malformed size " + Quoted(*v) + " for " + std::string(arg) +
                          " (want WxH, each side 1 to 65535)"};
      }
      (arg == "--size" ? o.size : o.window) = size;
    } else if (arg == "--png" || arg == "--log" || arg == "--record" || arg == "--contact-sheet") {
      auto v = take_value();
      if (!v || v->empty()) return missing();
      std::string& path = arg == "--png" ? o.png_path
                          : arg == "--log" ? o.log_path
                          : arg == "--record" ? o.record_path
                                              : o.contact_sheet_path;
      path = std::string(*v);
    } else if (arg == "--until-scene" || arg == "--from-scene") {
      auto v = take_value();
      if (!v) return missing();
      int& scene = arg == "--until-scene" ? o.until_scene : o.from_scene;
      if (!ParseWhole(*v, &scene) || scene < 1 || scene > 20) {
        return UsageError{std::string(arg) + " wants a scene number from 1 to 20, not " + Quoted(*v)};
      }
    } else if (arg == "--frame-rate") {
      frame_rate = take_value();
      if (!frame_rate) return missing();
    } else if (arg == "--speed") {
      auto v = take_value();
      if (!v) return missing();
      if (*v == "max") {
        o.speed = 0;
      } else {
        // from_chars for double: locale-free, whole string only
        double speed = 0;
        const char* end = v->data() + v->size();
        auto [ptr, ec] = std::from_chars(v->data(), end, speed);
        if (ec != std::errc() || ptr != end || !(speed >= 0.01 && speed <= 1000)) {
          return UsageError{"--speed wants a factor from 0.01 to 1000 or 'max', not " + Quoted(*v)};
        }
        o.speed = speed;
      }
    } else {
      return UsageError{"unknown option " + Quoted(args[i])};
    }
  }

  if (o.headless && o.window) return UsageError{"--headless and --window do not go together"};
  if (o.root && o.window_id) return UsageError{"--root and --window-id do not go together"};
  if ((o.root || o.window_id) && (o.headless || o.window)) {
    return UsageError{std::string(o.root ? "--root" : "--window-id") + " draws into an existing window; it goes " +
                      "with neither --headless nor --window"};
  }
  if ((o.monitors || o.fps || o.loop) && o.headless) {
    return UsageError{std::string(o.fps ? "--fps" : o.loop ? "--loop" : "--monitors") +
                      " goes with a window, not --headless"};
  }
  if (o.size && !o.headless) return UsageError{"--size goes with --headless (use --window WxH for a window)"};
  if (!o.png_path.empty() && !o.headless) return UsageError{"--png goes with --headless"};
  if (o.png_path == "-" ) return UsageError{"--png needs a file name"};
  // The window always plays from the start; only outputs can start later.
  if (o.from_scene > 1 && !o.headless) return UsageError{"--from-scene goes with --headless"};
  if (o.from_scene > o.until_scene) {
    return UsageError{"--from-scene " + std::to_string(o.from_scene) + " comes after --until-scene " +
                      std::to_string(o.until_scene)};
  }
  if (!o.contact_sheet_path.empty() && !o.headless) return UsageError{"--contact-sheet goes with --headless"};
  if (o.contact_sheet_path == "-") return UsageError{"--contact-sheet needs a file name"};
  if (frame_rate && o.headless) {
    if (o.record_path.empty()) return UsageError{"--frame-rate goes with --record or a window"};
    if (!ParseWhole(*frame_rate, &o.frame_rate) || o.frame_rate < 1 || o.frame_rate > 120) {
      return UsageError{"--frame-rate wants a whole number of frames a second from 1 to 120 for --record, not " +
                        Quoted(*frame_rate)};
    }
  } else if (frame_rate) {
    if (!ParseWhole(*frame_rate, &o.window_frame_rate) || o.window_frame_rate < 10 || o.window_frame_rate > 240) {
      return UsageError{"--frame-rate wants a whole number of frames a second from 10 to 240 for a window, not " +
                        Quoted(*frame_rate)};
    }
  }
  if (!o.record_path.empty()) {
    if (auto e = CheckRecording(o)) return *e;
  }
  return o;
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
  const Size size = o.size.value_or(kDefaultHeadlessSize);
  if (*format == VideoFormat::kMp4 && (size.width % 2 != 0 || size.height % 2 != 0)) {
    return UsageError{"an .mp4 recording needs an even width and height, not " + std::to_string(size.width) +
                      "x" + std::to_string(size.height) + " (.webm and .gif take any size)"};
  }
  if (*format == VideoFormat::kGif) {
    const long long bytes = RecordingFrames(o) * 4LL * size.width * size.height;
    if (bytes > kGifFrameBytesLimit) {
      return UsageError{"a GIF of that many frames at that size needs " + std::to_string(bytes >> 20) +
                        " MiB while its palette is chosen (at most " + std::to_string(kGifFrameBytesLimit >> 20) +
                        "); record fewer scenes, a smaller size or a lower frame rate, or use .mp4 or .webm"};
    }
  }
  return std::nullopt;
}

}  // namespace curveshow
