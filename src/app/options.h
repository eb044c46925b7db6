// The command line: a handful of flags, parsed by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "window/window_settings.h"

namespace curveshow {

struct Size {
  int width = 0;
  int height = 0;
};

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<Size> size;    // --size, for --headless
  std::optional<Size> window;  // --window: an ordinary window of that inner size
  std::string png_path;        // --png
  std::string log_path;        // --log; "-" is standard output
  int until_scene = 20;        // --until-scene
  int from_scene = 1;          // --from-scene: where recordings and contact sheets start
  std::string record_path;     // --record: a video, its format chosen by the extension
  int frame_rate = 30;         // --frame-rate, for --record
  int window_frame_rate = 0;   // --frame-rate with a window: frames a second at most; 0: the display's
  std::string contact_sheet_path;  // --contact-sheet: a PNG of every scene's last picture
  double speed = 1;            // --speed; 0 means as fast as the machine goes
  bool stats = false;          // --stats
  // As a screensaver hack: draw into an existing window and never end.
  bool root = false;           // --root: $XSCREENSAVER_WINDOW, or the root window
  std::optional<std::uint64_t> window_id;  // --window-id
  std::optional<Monitors> monitors;  // --monitors, or --all-screens for 'each'
  bool fps = false;            // --fps: frame rate and steps per second in a corner
  bool loop = false;           // --loop: play again after the end until input ends it
  BackendChoice backend = BackendChoice::kAuto;  // --backend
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

// Whether an argument is one of Windows' screensaver arguments (/s, -P:123...).
bool IsScreensaverArgument(std::string_view arg);

// Whether the program file is a screensaver's (NAME.scr, in any case).
bool IsScreensaverFile(std::string_view path);

// "1234" or "0x4d2": an X window id, as screensaver daemons pass them.
std::optional<std::uint64_t> ParseWindowId(std::string_view text);

struct UsageError {
  std::string message;
};

// The drawing size of --headless without --size.
inline constexpr Size kDefaultHeadlessSize{1920, 1080};

// Parses the arguments after the program name.
std::variant<Options, UsageError> ParseOptions(const std::vector<std::string_view>& args);

// What a --record run cannot do, found before any work starts.
std::optional<UsageError> CheckRecording(const Options& options);

// "WxH" with each side from 1 to 65535.
std::optional<Size> ParseSize(std::string_view text);

extern const char kUsage[];
extern const char kVersionLine[];

}  // namespace curveshow
