// The command line: one table of options, from which the parser, --help and
// the manual page's option list all come.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "show/scenes.h"
#include "window/window_settings.h"

namespace curveshow {

struct Size {
  int width = 0;
  int height = 0;
};

// Where an ordinary window goes: --geometry WxH+X+Y.
struct Position {
  int x = 0;
  int y = 0;
};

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
  double speed = 1;                         // --speed; 0 means as fast as the machine goes
  bool stats = false;                       // --stats
  // As a screensaver hack: draw into an existing window and never end.
  bool root = false;                       // --root: $XSCREENSAVER_WINDOW, or the root window
  std::optional<std::uint64_t> window_id;  // --window-id; wins over --root
  std::optional<Monitors> monitors;        // --monitors, or --all-screens for 'each'
  bool fps = false;                        // --fps: frame rate and steps per second in a corner
  bool loop = false;                       // --loop: play again after the end until input ends it
  std::string_view backend;                // --backend; empty: as the environment offers
  // As a Windows screensaver, from the arguments Windows passes.
  enum class Saver {
    kNone,
    kShow,       // /s: every monitor; a real mouse move or losing focus ends it too
    kPreview,    // /p HWND: inside the settings dialog's little monitor
    kConfigure,  // /c[:HWND]: the settings, which are none
    kPassword,   // /a: nothing to do
  } saver = Saver::kNone;
  std::uint64_t saver_window = 0;  // the HWND that came with /p, /c or /a
};

struct UsageError {
  std::string message;
};

// The kinds of build, as a set: each option names the builds that offer it,
// and --help and the manual list only this build's.
enum Build : unsigned {
  kBuildLinux = 1,          // Linux with a window: the show, an XScreenSaver hack
  kBuildLinuxHeadless = 2,  // Linux without a window system: headless only
  kBuildWindows = 4,        // Windows: the show and a Windows screensaver
  kBuildWeb = 8,            // WebAssembly: the show in a web page, headless logs in Node
  kBuildAll = 15,
};
extern const Build kThisBuild;

// Whether an option takes a value.
enum class Takes {
  kNothing,
  kValue,          // the next argument, or after '='
  kOptionalValue,  // the next argument unless it starts with '-', or after '='
  kWindowsSaver,   // /s, /p HWND...: parsed on their own, before the table
};

struct ParseState;

// One row of the table. The parser, --help and the manual read nothing else.
struct OptionSpec {
  std::string_view name;   // "--window"
  std::string_view alias;  // the single-dash form hacks use ("-window"), or empty
  std::string_view value;  // what the value is called in the help ("WxH"), or empty
  Takes takes;
  unsigned builds;        // a set of Build
  std::string_view help;  // one paragraph, unwrapped
  // Stores the value (empty for kNothing); returns what is wrong with it.
  std::optional<std::string> (*apply)(ParseState& state, std::string_view spelled, std::string_view value);
};

// Every option, in the order --help lists them.
std::span<const OptionSpec> OptionTable();

// Whether an argument is one of Windows' screensaver arguments (/s, -P:123...).
bool IsScreensaverArgument(std::string_view arg);

// Whether the program file is a screensaver's (NAME.scr, in any case).
bool IsScreensaverFile(std::string_view path);

// "1234" or "0x4d2": a window id, as screensaver daemons and Windows pass
// them. X11 window ids and Windows' window handles are 32 bits wide; a
// larger number names no window.
std::optional<std::uint64_t> ParseWindowId(std::string_view text);

// The drawing size of --headless without --size.
inline constexpr Size kDefaultHeadlessSize{1920, 1080};
// An ordinary window's size for --window with no size: XScreenSaver's hacks'.
inline constexpr Size kDefaultWindowSize{1280, 720};

// Parses the arguments after the program name.
std::variant<Options, UsageError> ParseOptions(const std::vector<std::string_view>& args);

// What a --record run cannot do, found before any work starts.
std::optional<UsageError> CheckRecording(const Options& options);

// "WxH" with each side from 1 to 65535.
std::optional<Size> ParseSize(std::string_view text);

// "WxH", "WxH+X+Y" or "=WxH+X+Y", as X11 programs take --geometry; X and Y
// from 0 to 65535 (a position from the right or the bottom is not taken).
std::optional<std::pair<Size, std::optional<Position>>> ParseGeometry(std::string_view text);

// A value as a message shows it: in quotes, on one line, with control
// characters written as escapes (\n, \t, \x1b...) so that nothing the user
// typed can move the cursor or colour the terminal.
std::string Quoted(std::string_view value);

// Control characters in a message written as escapes, as Quoted does.
std::string EscapeControls(std::string_view text);

// The whole of --help for a build.
std::string UsageText(Build build = kThisBuild);

// The option list of the manual page (man(7) requests) for a build.
std::string ManualOptions(Build build = kThisBuild);

extern const char kVersionLine[];

}  // namespace curveshow
