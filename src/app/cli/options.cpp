// The option table: every option, what it takes, which builds offer it,
// its help and what it stores. Everything else about the command line reads
// this table.
#include "app/cli/options.h"

#include <algorithm>
#include <cctype>

#include "platform/build_config.h"
#include "platform/window_system.h"
#include "show/numeric.h"

namespace curveshow {

// The version comes from the build (project(VERSION) in CMakeLists.txt).
const char kVersionLine[] = "curveshow " CURVESHOW_VERSION_TEXT;

// What this build can do, as cmake/build_config.cmake decided.
const Build kThisBuild = Build(CURVESHOW_CAPABILITIES);

namespace {

using Problem = std::optional<std::string>;

// Repeating a flag changes nothing.
Problem SetFlag(bool* flag) {
  *flag = true;
  return std::nullopt;
}

Problem SetPath(std::string* path, std::string_view spelled, std::string_view value) {
  // An option given as "--png=" arrives with an empty value, which names no file.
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
  // A separator goes before every name but the first: " or " before the last and ", " before the
  // rest. So each, span, primary gives 'each', 'span' or 'primary', and a single name stands
  // alone.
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
  // Matching is exact and case-sensitive. On failure *out is untouched, so callers parse into a
  // local and copy it only when no problem comes back. The full list of names is gathered only
  // when nothing matched.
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
  // The stored view is the list's own entry rather than value, so it refers to the list's text and
  // not to the argument's.
  for (std::string_view name : names) {
    if (value == name) {
      *out = name;
      return std::nullopt;
    }
  }
  return std::string(spelled) + " wants " + Listed(names) + ", not " + Quoted(value);
}

Problem SetScene(int* scene, std::string_view spelled, std::string_view value) {
  // Scene numbers run from 1 to kSceneCount inclusive.
  if (ParseWhole(value, scene) && *scene >= 1 && *scene <= kSceneCount) return std::nullopt;
  return std::string(spelled) + " wants a scene number from 1 to " + std::to_string(kSceneCount) + ", not " +
         Quoted(value);
}

// A length in millimetres ("0.3" or "0.3mm") from least_um to most_um
// micrometres, kept in micrometres.
Problem SetMillimetres(std::int64_t* um, std::string_view spelled, std::string_view value, std::int64_t least_um,
                       std::int64_t most_um) {
  std::string_view number = value;
  // Both "0.3" and "0.3mm" read as 0.3. The bounds are compared in millimetres, as least_um /
  // 1000.0 and most_um / 1000.0.
  if (number.ends_with("mm")) number.remove_suffix(2);
  double mm = 0;
  if (ParseDecimal(number, &mm) && mm >= least_um / 1000.0 && mm <= most_um / 1000.0) {
    *um = static_cast<std::int64_t>(RoundHalfEven(mm * 1000));
    return std::nullopt;
  }
  // Micrometres as millimetres, with no more decimals than they need: 10, 0.01.
  const auto text = [](std::int64_t micrometres) {
    // Adding 1000 pads the fraction to three digits before the trailing zeros go. For 10
    // micrometres this gives "0", then "1010", "010" and "01", so "0.01"; 10000 gives "10" with no
    // fraction.
    std::string t = std::to_string(micrometres / 1000);
    if (const std::int64_t fraction = micrometres % 1000; fraction != 0) {
      std::string digits = std::to_string(1000 + fraction).substr(1);
      digits.erase(digits.find_last_not_of('0') + 1);
      t += "." + digits;
    }
    return t;
  };
  return std::string(spelled) + " wants millimetres from " + text(least_um) + " to " + text(most_um) + ", not " +
         Quoted(value);
}

// A length --svg's plot takes, from kLeast to kMost micrometres.
template <std::int64_t PlotSettings::*kField, int kLeast, int kMost>
Problem SetPlotLength(ParseState& s, std::string_view spelled, std::string_view value) {
  // Both sides of the comparison are template arguments, so each instantiation takes one branch.
  // --margin marks margin_given, which goes with --paper, while the other lengths record their
  // spelling in plot_option, which goes with --svg.
  if (kField == &PlotSettings::margin_um) {
    s.margin_given = true;
  } else {
    s.plot_option = spelled;
  }
  // The value lands in the options' plot settings through the member pointer.
  return SetMillimetres(&(s.o.plot.*kField), spelled, value, kLeast, kMost);
}

// A named paper size, turned to the drawing, or WIDTHxHEIGHTmm as given.
Problem SetPaper(ParseState& s, std::string_view spelled, std::string_view value) {
  struct Named {
    std::string_view name;
    std::int64_t short_um, long_um;
  };
  constexpr Named kPapers[] = {
      {"A3", 297000, 420000}, {"A4", 210000, 297000}, {"A5", 148000, 210000}, {"letter", 215900, 279400}};
  // Names compare case-insensitively and in full, so "a4" and "Letter" match but "A4x" does not. A
  // named paper keeps its short and long sides rather than a width and a height.
  for (const Named& paper : kPapers) {
    if (value.size() == paper.name.size() &&
        std::equal(value.begin(), value.end(), paper.name.begin(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(b); })) {
      s.o.plot.paper = PaperSize{paper.short_um, paper.long_um, true};
      return std::nullopt;
    }
  }
  const std::string wanted = std::string(spelled) +
                             " wants A3, A4, A5, letter or WIDTHxHEIGHTmm (each side 10 to 10000 mm), not " +
                             Quoted(value);
  // A custom size needs a lowercase 'x' and a trailing "mm". "297x210mm" splits at 3 into "297"
  // and "210mm", and SetMillimetres strips "mm" from either side, so "297mmx210mm" reads the same.
  // Each side must be 10 to 10000 mm.
  const auto x = value.find('x');
  if (!value.ends_with("mm") || x == std::string_view::npos) return wanted;
  PaperSize paper;
  // SetMillimetres's own message is dropped in favour of the one that lists every accepted form.
  if (SetMillimetres(&paper.width_um, spelled, value.substr(0, x), 10000, 10000000) ||
      SetMillimetres(&paper.height_um, spelled, value.substr(x + 1), 10000, 10000000)) {
    return wanted;
  }
  s.o.plot.paper = paper;
  return std::nullopt;
}

// This range is the one ParseWindowId accepts.
constexpr std::string_view kWindowIdRange = "want a number from 1 to 0xffffffff, decimal or 0x hex";

// The outputs, in the order a run opens them (the video first: it starts ffmpeg).
constexpr OutputSpec kOutputs[] = {
    {"--record", &Options::record_path, OutputKind::kRecording, Needs(kCanRecordVideo), "it has no way to run ffmpeg",
     true, false},
    {"--contact-sheet", &Options::contact_sheet_path, OutputKind::kContactSheet, Needs(kCanWritePictures),
     "it has no PNG encoder", true, false},
    {"--png", &Options::png_path, OutputKind::kPng, Needs(kCanWritePictures), "it has no PNG encoder", true, true},
    {"--svg", &Options::svg_path, OutputKind::kSvg, kEveryBuild, "", true, true},
    {"--log", &Options::log_path, OutputKind::kLog, kEveryBuild, "", false, true},
};

Problem SetOutput(ParseState& s, std::string_view spelled, std::string_view value) {
  // The output is found by the option's spelling. The message below is reached only when that
  // spelling names no row of kOutputs.
  for (const OutputSpec& output : kOutputs) {
    if (output.option == spelled) return SetPath(&(s.o.*output.path), spelled, value);
  }
  return "no output is called " + Quoted(spelled);
}

// An output's row: the builds that offer it come from the outputs' table.
constexpr OptionSpec OutputOption(std::string_view name, std::string_view help) {
  for (const OutputSpec& output : kOutputs) {
    // Output rows take their builds from kOutputs, so the two tables cannot disagree on which
    // builds offer an output.
    if (output.option == name) return {output.option, "", "FILE", Takes::kValue, output.builds, help, SetOutput};
  }
  // kOptions is constexpr, so reaching this throw while the table is built stops compilation, and
  // a misspelled output name cannot get into the table.
  throw "no such output";  // at compile time: the table names no such output
}

// The settings of --svg.
template <typename Set>
constexpr OptionSpec PlotOption(std::string_view name, std::string_view value, std::string_view help, Set set) {
  return {name, "", value, Takes::kValue, kEveryBuild, help, set};
}

// The table. Each row says what a build must be able to do to offer it. A
// build that lacks an option still parses it, so that a command line means
// the same everywhere: an output it lacks is refused once the command line
// is read, anything else when the run comes to it; --help and the manual
// list only what the build has. (Windows' screensaver arguments
// are read before the table, and only by a build that is one.)
constexpr OptionSpec kOptions[] = {
    {"--window", "-window", "[WxH]", Takes::kOptionalValue, Needs(kCanPlayInAWindow),
     "play in an ordinary window of that inner size (default 1280x720)",
     [](ParseState& s, std::string_view spelled, std::string_view value) -> Problem {
       // "--window" with no value (Takes::kOptionalValue) asks for the default 1280x720.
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
       // A geometry without +X+Y stores an empty position, replacing any that an earlier
       // --geometry gave.
       s.o.window = geometry->first;
       s.o.window_position = geometry->second;
       return std::nullopt;
     }},
    {"--speed", "", "X", Takes::kValue, kEveryBuild,
     "pace: X times 50,000 steps per second (0.01 to 1000), or 'max' for as fast as the machine goes",
     [](ParseState& s, std::string_view spelled, std::string_view value) -> Problem {
       // 'max' is kept as speed 0, which Options reads as as fast as the machine goes.
       if (value == "max") {
         s.o.speed = 0;
         return std::nullopt;
       }
       double speed = 0;
       // ParseDecimal already refuses NaN and infinities, and the range then runs from 0.01 to
       // 1000 inclusive.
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
       // This is the same field --monitors sets, so whichever of the two comes last wins.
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
       // Parsing into a local leaves an earlier --monitors or --all-screens in place when this
       // value is refused.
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
       // As with --monitors, a refused value leaves an earlier --on-battery in place.
       if (!problem) s.o.on_battery = on_battery;
       return problem;
     }},
    {"--backend", "", "NAME", Takes::kValue, Needs(kCanDrawIntoXWindows),
     "the window system: 'x11' or 'wayland' (default: Wayland when WAYLAND_DISPLAY is set, else X11)",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       // Only the names in kBackendNames are accepted, spelled exactly as there.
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
       // Only this row stores anything. The value is kept as text in ParseState::frame_rate
       // because its range differs between recording and a window, and CheckTogether settles which
       // applies once every argument is read. The three rows' builds do not overlap: this one
       // needs a window and video, the next video without a window, the last a window without
       // video.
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
       // ParseWindowId's result is stored either way, so a refused id leaves window_id empty.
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
    OutputOption("--png", "write the last picture as a PNG; '-' is standard output (with --headless)"),
    OutputOption("--log", "write the draw-call log; '-' is standard output"),
    OutputOption("--svg",
                 "write the figures on the screen after the last scene as an SVG for a pen plotter: a stroke per "
                 "pen-down line, a layer per pen colour, black strokes in a last hidden layer (with --headless); '-' "
                 "is standard output"),
    PlotOption("--paper", "SIZE",
               "for --svg: A3, A4, A5 or letter, landscape or portrait as the drawing is, or WIDTHxHEIGHTmm as given "
               "(default: the drawing's size in pixels)",
               [](ParseState& s, std::string_view spelled, std::string_view value) {
                 // This is recorded before SetPaper runs, so plot_option names --paper even when
                 // its value is refused.
                 s.plot_option = spelled;
                 return SetPaper(s, spelled, value);
               }),
    PlotOption("--margin", "MM", "for --paper: the margin the drawing is fitted and centred within (default 10)",
               SetPlotLength<&PlotSettings::margin_um, 0, 1000000>),
    PlotOption("--pen-width", "MM", "for --svg: the stroke width, the pen's (default 0.3)",
               SetPlotLength<&PlotSettings::pen_width_um, 10, 10000>),
    PlotOption("--tolerance", "MM",
               "for --svg: vertices closer than this to the stroke without them are left out (default 0.05; 0 keeps "
               "every vertex)",
               SetPlotLength<&PlotSettings::tolerance_um, 0, 10000>),
    PlotOption("--pens", "N",
               "for --svg: at most N pen colours (1 to 1000, default 6); colours that follow a position or a ramp "
               "are brought down to that many",
               [](ParseState& s, std::string_view spelled, std::string_view value) -> Problem {
                 s.plot_option = spelled;
                 // ParseWhole writes pens before the range test of 1 to 1000 inclusive.
                 if (ParseWhole(value, &s.o.plot.pens) && s.o.plot.pens >= 1 && s.o.plot.pens <= 1000) {
                   return std::nullopt;
                 }
                 return std::string(spelled) + " wants a whole number of pens from 1 to 1000, not " + Quoted(value);
               }),
    {"--until-scene", "", "N", Takes::kValue, kEveryBuild,
     "stop after scene N's loop (1 to 20); scenes 3 and 20 erase what came before them and end on a black picture",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       return SetScene(&s.o.until_scene, spelled, value);
     }},
    {"--from-scene", "", "N", Takes::kValue, kEveryBuild,
     "start recordings and contact sheets at scene N (with --headless); the show still runs from its start, and --png "
     "still writes the picture at the end",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       // Each scene option is checked alone here, against 1 to kSceneCount only.
       return SetScene(&s.o.from_scene, spelled, value);
     }},
    OutputOption("--record",
                 "record the show as a video, paced as the window plays it (with --headless); FILE ends in .mp4, "
                 ".webm or .gif; needs ffmpeg (CURVESHOW_FFMPEG may name the program)"),
    OutputOption("--contact-sheet",
                 "write one PNG of each scene's last picture, labelled, in a grid of five columns (with --headless)"),
    {"/s, /p HWND, /c, /a", "", "", Takes::kWindowsSaver, Needs(kIsAWindowsScreensaver),
     "as a Windows screensaver: the show on every monitor, the preview, the settings dialog, the password", nullptr},
    {"--version", "", "", Takes::kNothing, kEveryBuild, "print the version and exit",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.version); }},
    {"--help", "-h", "", Takes::kNothing, kEveryBuild, "print this help and exit",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.help); }},
};

}  // namespace

// The span views the static table, so its rows and help texts last for the whole program.
std::span<const OptionSpec> OptionTable() { return kOptions; }

bool Offers(Build build, std::string_view name) {
  // Only the long name is compared, not the alias. With --frame-rate's three rows, a build that
  // can play in a window or record video, or both, finds exactly one row.
  for (const OptionSpec& row : kOptions) {
    if (row.name == name && (row.builds & build)) return true;
  }
  return false;
}

std::span<const OutputSpec> OutputTable() { return kOutputs; }

std::vector<const OutputSpec*> OutputsAsListed() {
  // The loop walks kOptions and picks out the output rows in that order (--png, --log, --svg,
  // --record, --contact-sheet) rather than kOutputs' run order. The pointers point into the static
  // kOutputs, so they stay valid.
  std::vector<const OutputSpec*> listed;
  for (const OptionSpec& row : kOptions) {
    for (const OutputSpec& output : kOutputs) {
      if (row.name == output.option) listed.push_back(&output);
    }
  }
  return listed;
}

}  // namespace curveshow
