// The option table: every option, what it takes, which builds offer it,
// its help and what it stores. Everything else about the command line reads
// this table.
#include "app/cli/options.h"

#include "platform/build_config.h"
#include "platform/window_system.h"

namespace curveshow {

// The version comes from the build (project(VERSION) in CMakeLists.txt).
const char kVersionLine[] = "curveshow " CURVESHOW_VERSION_TEXT;

// What this build can do, as cmake/build_config.cmake decided.
const Build kThisBuild = Build(CURVESHOW_CAPABILITIES);

namespace {

using Problem = std::optional<std::string>;

Problem SetFlag(bool* flag) {
  *flag = true;
  return std::nullopt;
}

Problem SetPath(std::string* path, std::string_view spelled, std::string_view value) {
  if (value.empty()) return "option " + Quoted(spelled) + " needs a value";
  *path = std::string(value);
  return std::nullopt;
}

Problem SetSize(std::optional<Size>* size, std::string_view spelled, std::string_view value) {
  *size = ParseSize(value);
  if (*size) return std::nullopt;
  return "malformed size " + Quoted(value) + " for " + std::string(spelled) + " (want " + std::string(kSizeRule) + ")";
}

// What a choice wants: "'a', 'b' or 'c'".
template <typename Names>
std::string Listed(const Names& names) {
  std::string listed;
  std::size_t i = 0;
  for (std::string_view name : names) {
    if (i > 0) listed += i + 1 == std::size(names) ? " or " : ", ";
    listed += Quoted(name);
    ++i;
  }
  return listed;
}

// One of the named choices, or a message listing them all.
template <typename T>
Problem SetChoice(T* out, std::string_view spelled, std::string_view value,
                  std::initializer_list<std::pair<std::string_view, T>> choices) {
  std::vector<std::string_view> names;
  for (const auto& [name, choice] : choices) {
    if (value == name) {
      *out = choice;
      return std::nullopt;
    }
    names.push_back(name);
  }
  return std::string(spelled) + " wants " + Listed(names) + ", not " + Quoted(value);
}

// One of those names, kept as it is spelled there.
Problem SetName(std::string_view* out, std::string_view spelled, std::string_view value,
                std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    if (value == name) {
      *out = name;
      return std::nullopt;
    }
  }
  return std::string(spelled) + " wants " + Listed(names) + ", not " + Quoted(value);
}

Problem SetScene(int* scene, std::string_view spelled, std::string_view value) {
  if (ParseWhole(value, scene) && *scene >= 1 && *scene <= kSceneCount) return std::nullopt;
  return std::string(spelled) + " wants a scene number from 1 to " + std::to_string(kSceneCount) + ", not " +
         Quoted(value);
}

constexpr std::string_view kWindowIdRange = "want a number from 1 to 0xffffffff, decimal or 0x hex";

// The table. Each row says what a build must be able to do to offer it. A
// build that lacks an option still parses it, so that a command line means
// the same everywhere, and says at run time that it cannot do it; --help and
// the manual list only what the build has. (Windows' screensaver arguments
// are read before the table, and only by a build that is one.)
constexpr OptionSpec kOptions[] = {
    {"--window", "-window", "[WxH]", Takes::kOptionalValue, Needs(kCanPlayInAWindow),
     "play in an ordinary window of that inner size (default 1280x720)",
     [](ParseState& s, std::string_view spelled, std::string_view value) -> Problem {
       if (value.empty()) {
         s.o.window = kDefaultWindowSize;
         return std::nullopt;
       }
       return SetSize(&s.o.window, spelled, value);
     }},
    {"--geometry", "-geometry", "WxH[+X+Y]", Takes::kValue, Needs(kCanDrawIntoXWindows),
     "the same, as X11 programs take it; +X+Y places the window's top-left corner, and -X or -Y (as in 800x600-0-0) "
     "its right or bottom edge that far from the screen's",
     [](ParseState& s, std::string_view spelled, std::string_view value) -> Problem {
       const auto geometry = ParseGeometry(value);
       if (!geometry) {
         return "malformed geometry " + Quoted(value) + " for " + std::string(spelled) +
                " (want WxH or WxH+X+Y, each side 1 to 65535; -X or -Y counts from the right or bottom)";
       }
       s.o.window = geometry->first;
       s.o.window_position = geometry->second;
       return std::nullopt;
     }},
    {"--speed", "", "X", Takes::kValue, kEveryBuild,
     "pace: X times 50,000 steps per second (0.01 to 1000), or 'max' for as fast as the machine goes",
     [](ParseState& s, std::string_view spelled, std::string_view value) -> Problem {
       if (value == "max") {
         s.o.speed = 0;
         return std::nullopt;
       }
       double speed = 0;
       if (!ParseDecimal(value, &speed) || !(speed >= 0.01 && speed <= 1000)) {
         return std::string(spelled) + " wants a factor from 0.01 to 1000 or 'max', not " + Quoted(value);
       }
       s.o.speed = speed;
       return std::nullopt;
     }},
    {"--stats", "", "", Takes::kNothing, kEveryBuild, "print pacing figures on stderr at the end",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.stats); }},
    {"--all-screens", "", "", Takes::kNothing, Needs(kCanPlayInAWindow),
     "one show per monitor (the same as --monitors each)",
     [](ParseState& s, std::string_view, std::string_view) -> Problem {
       s.o.monitors = Monitors::kEach;
       return std::nullopt;
     }},
    {"--monitors", "", "HOW", Takes::kValue, Needs(kCanPlayInAWindow),
     "full screen over every monitor: 'each' (a show per monitor), 'span' (one show over all of them) or 'primary' (a "
     "show on the primary one, the rest black)",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       Monitors monitors{};
       const Problem problem =
           SetChoice(&monitors, spelled, value,
                     {{"each", Monitors::kEach}, {"span", Monitors::kSpan}, {"primary", Monitors::kPrimary}});
       if (!problem) s.o.monitors = monitors;
       return problem;
     }},
    {"--loop", "", "", Takes::kNothing, Needs(kCanPlayInAWindow),
     "play the show again after its end, until a click or a key ends it (for a screensaver started by an idle daemon)",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.loop); }},
    {"--wallpaper", "", "", Takes::kNothing, Needs(kCanDrawIntoXWindows),
     "a live wallpaper: play for ever behind the desktop's windows, a show per monitor (or as --monitors says), taking "
     "no input and never keeping the display awake (Wayland's background layer, or X11's root window); SIGINT or "
     "SIGTERM ends it",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.wallpaper); }},
    {"--on-battery", "", "WHAT", Takes::kValue, Needs(kCanPlayInAWindow),
     "what the show does while the machine runs on battery or in power-saver mode: 'pause' (stand still, keeping "
     "its picture), 'slow' (at most 10 frames a second, at the same pace) or 'play' (as on mains); default: 'pause' "
     "for --wallpaper, 'play' for the rest",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       OnBattery on_battery{};
       const Problem problem =
           SetChoice(&on_battery, spelled, value,
                     {{"pause", OnBattery::kPause}, {"slow", OnBattery::kSlow}, {"play", OnBattery::kPlay}});
       if (!problem) s.o.on_battery = on_battery;
       return problem;
     }},
    {"--backend", "", "NAME", Takes::kValue, Needs(kCanDrawIntoXWindows),
     "the window system: 'x11' or 'wayland' (default: Wayland when WAYLAND_DISPLAY is set, else X11)",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       return SetName(&s.o.backend, spelled, value, kBackendNames);
     }},
    {"--fps", "-fps", "", Takes::kNothing, Needs(kCanPlayInAWindow),
     "show the frame rate and steps per second in a corner",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.fps); }},
    // One option, three texts: what it does depends on what the build has.
    {"--frame-rate", "", "N", Takes::kValue, Needs(kCanPlayInAWindow | kCanRecordVideo),
     "frames a second for --record (1 to 120, default 30), or at most that many with a window (10 to 240; default the "
     "display's rate)",
     [](ParseState& s, std::string_view, std::string_view value) -> Problem {
       s.frame_rate = value;
       return std::nullopt;
     }},
    {"--frame-rate", "", "N", Takes::kValue, Needs(kCanRecordVideo).Without(kCanPlayInAWindow),
     "frames a second for --record (1 to 120, default 30)", nullptr},
    {"--frame-rate", "", "N", Takes::kValue, Needs(kCanPlayInAWindow).Without(kCanRecordVideo),
     "at most that many frames a second in the window (10 to 240; default the display's rate)", nullptr},
    {"--root", "-root", "", Takes::kNothing, Needs(kCanDrawIntoXWindows),
     "as an XScreenSaver hack: draw into $XSCREENSAVER_WINDOW or the root window, take no input, start again after the "
     "end",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.root); }},
    {"--window-id", "-window-id", "ID", Takes::kValue, Needs(kCanDrawIntoXWindows),
     "the same, into that existing X window (decimal or 0x hex); wins over --root, as the settings dialog's preview "
     "passes both",
     [](ParseState& s, std::string_view, std::string_view value) -> Problem {
       s.o.window_id = ParseWindowId(value);
       if (s.o.window_id) return std::nullopt;
       return "malformed window id " + Quoted(value) + " (" + std::string(kWindowIdRange) + ")";
     }},
    {"--headless", "", "", Takes::kNothing, kEveryBuild,
     "render without a window, as fast as possible, into the outputs below",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.headless); }},
    {"--size", "", "WxH", Takes::kValue, kEveryBuild, "drawing size for --headless (default 1920x1080)",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       return SetSize(&s.o.size, spelled, value);
     }},
    {"--png", "", "FILE", Takes::kValue, Needs(kCanWritePictures),
     "write the last picture as a PNG; '-' is standard output (with --headless)",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       return SetPath(&s.o.png_path, spelled, value);
     }},
    {"--log", "", "FILE", Takes::kValue, kEveryBuild, "write the draw-call log; '-' is standard output",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       return SetPath(&s.o.log_path, spelled, value);
     }},
    {"--until-scene", "", "N", Takes::kValue, kEveryBuild,
     "stop after scene N's loop (1 to 20); scenes 3 and 20 erase what came before them and end on a black picture",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       return SetScene(&s.o.until_scene, spelled, value);
     }},
    {"--from-scene", "", "N", Takes::kValue, kEveryBuild,
     "start recordings and contact sheets at scene N (with --headless); the show still runs from its start, and --png "
     "still writes the picture at the end",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       return SetScene(&s.o.from_scene, spelled, value);
     }},
    {"--record", "", "FILE", Takes::kValue, Needs(kCanRecordVideo),
     "record the show as a video, paced as the window plays it (with --headless); FILE ends in .mp4, .webm or .gif; "
     "needs ffmpeg (CURVESHOW_FFMPEG may name the program)",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       return SetPath(&s.o.record_path, spelled, value);
     }},
    {"--contact-sheet", "", "FILE", Takes::kValue, Needs(kCanWritePictures),
     "write one PNG of each scene's last picture, labelled, in a grid of five columns (with --headless)",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       return SetPath(&s.o.contact_sheet_path, spelled, value);
     }},
    {"/s, /p HWND, /c, /a", "", "", Takes::kWindowsSaver, Needs(kIsAWindowsScreensaver),
     "as a Windows screensaver: the show on every monitor, the preview, the settings dialog, the password", nullptr},
    {"--version", "", "", Takes::kNothing, kEveryBuild, "print the version and exit",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.version); }},
    {"--help", "-h", "", Takes::kNothing, kEveryBuild, "print this help and exit",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.help); }},
};

}  // namespace

std::span<const OptionSpec> OptionTable() { return kOptions; }

bool Offers(Build build, std::string_view name) {
  for (const OptionSpec& row : kOptions) {
    if (row.name == name && (row.builds & build)) return true;
  }
  return false;
}

}  // namespace curveshow
