// The command line: one table of options, from which the parser, --help and
// the manual page's option list all come. The table is options.cpp; the
// parser parse_options.cpp, what options mean together option_checks.cpp,
// and --help and the manual help_text.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/cli/messages.h"
#include "app/cli/option_values.h"
#include "app/cli/screensaver_arguments.h"
#include "render/plot.h"
#include "show/scenes.h"
#include "window/window_settings.h"

namespace curveshow {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<Size> size;                 // --size, for --headless
  std::optional<Size> window;               // --window or --geometry: an ordinary window of that inner size
  std::optional<Position> window_position;  // --geometry's +X+Y
  std::string png_path;                     // --png; "-" is standard output
  std::string log_path;                     // --log; "-" is standard output
  int until_scene = kSceneCount;            // --until-scene
  int from_scene = 1;                       // --from-scene: where recordings and contact sheets start
  std::string record_path;                  // --record: a video, its format chosen by the extension
  int frame_rate = 30;                      // --frame-rate, for --record
  int window_frame_rate = 0;                // --frame-rate with a window: frames a second at
                                            // most; 0: the display's
  std::string contact_sheet_path;           // --contact-sheet: a PNG of every scene's
                                            // last picture
  std::string svg_path;                     // --svg: the last figures as a plotter's strokes
  PlotSettings plot;                        // --paper, --pens...: how --svg lays them out
  double speed = 1;                         // --speed; 0 means as fast as the machine goes
  bool stats = false;                       // --stats
  // As a screensaver hack: draw into an existing window and never end.
  bool root = false;                       // --root: $XSCREENSAVER_WINDOW, or the root window
  std::optional<std::uint64_t> window_id;  // --window-id; wins over --root
  std::optional<Monitors> monitors;        // --monitors, or --all-screens for 'each'
  bool fps = false;                        // --fps: frame rate and steps per second in a corner
  bool loop = false;                       // --loop: play again after the end until input ends it
  bool wallpaper = false;                  // --wallpaper: forever behind the desktop's windows, no input
  std::optional<OnBattery> on_battery;     // --on-battery; else pause for a wallpaper, play for the rest
  std::string_view backend;                // --backend; empty: as the environment offers
  // As a Windows screensaver, from the arguments Windows passes.
  using Saver = SaverRun;
  Saver saver = Saver::kNone;
  std::uint64_t saver_window = 0;  // the HWND that came with /p, /c or /a

  bool operator==(const Options&) const = default;
};

// What a build can do, as a set: each option names what a build needs to
// offer it, and --help and the manual list only what this build offers.
// Which of them a build has follows from its picks (cmake/build_config.cmake).
enum Build : unsigned {
  kCanPlayInAWindow = 1,       // a desktop window of its own, full screen or placed and sized as asked
  kCanDrawIntoXWindows = 2,    // X11: an XScreenSaver hack, X11's geometry
  kCanRecordVideo = 4,         // videos through ffmpeg
  kIsAWindowsScreensaver = 8,  // started by Windows as NAME.scr /s, /p HWND...
  kCanWritePictures = 16,      // PNG files
};
extern const Build kThisBuild;

// Which builds offer a row: those that can do everything in `all` and
// nothing in `none` (a row for every build needs nothing). `row.builds &
// build` asks whether that build offers it.
struct Builds {
  unsigned all = 0;
  unsigned none = 0;
  constexpr Builds Without(unsigned lacking) const { return {all, none | lacking}; }
};
inline constexpr Builds kEveryBuild{};
constexpr Builds Needs(unsigned all) { return {all, 0}; }
constexpr bool operator&(Builds builds, Build build) {
  return (build & builds.all) == builds.all && (build & builds.none) == 0;
}

// The files a headless run can write, one row each: the checks, the run,
// the help's list of outputs and the refusal of what a build lacks all loop
// over this table.
enum class OutputKind { kRecording, kContactSheet, kPng, kSvg, kLog };

struct OutputSpec {
  std::string_view option;     // "--png"
  std::string Options::*path;  // where the option keeps its file
  OutputKind kind;
  Builds builds;
  std::string_view lacking;  // what a build without it lacks, for its refusal
  bool headless_only;        // false: a window run writes it too
  bool to_standard_output;   // whether '-' names standard output
};

// Every output, in the order a run opens them.
std::span<const OutputSpec> OutputTable();
// And in the order --help lists them, which messages naming two follow.
std::vector<const OutputSpec*> OutputsAsListed();

// Whether an option takes a value.
enum class Takes {
  kNothing,
  kValue,          // the next argument, or after '='
  kOptionalValue,  // the next argument unless it starts with '-', or after '='
  kWindowsSaver,   // /s, /p HWND...: parsed on their own, before the table
};

// What the table's rows store into: the options, and what can only be
// checked once every argument is read.
struct ParseState {
  Options o;
  std::optional<std::string_view> frame_rate;
  std::string_view plot_option;  // the last of --paper, --pens... given, which go with --svg
  bool margin_given = false;     // --margin, which goes with --paper
};

// One row of the table. The parser, --help and the manual read nothing else.
struct OptionSpec {
  std::string_view name;   // "--window"
  std::string_view alias;  // the single-dash form hacks use ("-window"), or empty
  std::string_view value;  // what the value is called in the help ("WxH"), or empty
  Takes takes;
  Builds builds;
  std::string_view help;  // one paragraph, unwrapped
  // Stores the value (empty for kNothing); returns what is wrong with it.
  std::optional<std::string> (*apply)(ParseState& state, std::string_view spelled, std::string_view value);
};

// Every option, in the order --help lists them.
std::span<const OptionSpec> OptionTable();
// Whether that build offers the option: some row of that name is its.
bool Offers(Build build, std::string_view name);

// Parses the arguments after the program name, as a build that can do
// that reads them (Windows' screensaver arguments only where it is one).
std::variant<Options, UsageError> ParseOptions(const std::vector<std::string_view>& args, Build build = kThisBuild);

// What a --record run cannot do, found before any work starts.
std::optional<UsageError> CheckRecording(const Options& options);

// The frames of a recording of options' scene range, at its speed and frame rate.
std::int64_t RecordingFrames(const Options& options);

// The whole of --help for a build.
std::string UsageText(Build build = kThisBuild);

// The option list of the manual page (man(7) requests) for a build.
std::string ManualOptions(Build build = kThisBuild);

extern const char kVersionLine[];

}  // namespace curveshow
