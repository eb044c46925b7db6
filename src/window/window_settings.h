// How the show's window is placed and what it listens to.
#pragma once

#include <csignal>
#include <cstdint>

namespace curveshow {

// How a full-screen show uses the monitors.
enum class Monitors {
  kOne,      // a window over one monitor, one show
  kEach,     // a window over every monitor, one show per monitor, each sized and centred for it
  kSpan,     // a window over every monitor, one show over the whole
  kPrimary,  // a window over every monitor, one show on the primary one, the others black
};

// Full screen means a borderless window covering the screen (every monitor
// but with Monitors::kOne), with no task-bar button; otherwise an ordinary
// window of that inner size. A foreign window is one that already exists,
// such as a screensaver daemon's: the show draws into it and leaves its input
// and pointer alone.
struct WindowSettings {
  const char* caption = "Form1";
  bool full_screen = true;
  int width = 0;  // inner size when not full screen
  int height = 0;
  bool placed = false;  // an ordinary window's top-left corner at (left, top); else the system's choice
  int left = 0;
  int top = 0;
  // X11's WxH-X-Y: left is then the gap between the window's right edge and
  // the screen's, and top the gap between their bottom edges.
  bool from_right = false;
  bool from_bottom = false;
  Monitors monitors = Monitors::kOne;
  int frame_rate = 0;  // frames a second at most; 0: the display's rate
  bool foreign = false;
  std::uint64_t foreign_window = 0;  // 0: the root window
  // As a Windows screensaver: a real move of the mouse, or the window losing
  // the focus, ends the show as a click does.
  bool screensaver = false;
  // The screensaver's preview: a child window filling this parent window,
  // which takes no input and ends when its parent goes away.
  std::uint64_t preview_parent = 0;
  // A show the user started keeps the display awake while it plays; a
  // screensaver, a hack or a preview leaves the system's idle and power
  // machinery alone, so the display may still blank and sleep.
  bool keep_display_awake = false;
  // Set from outside, by a signal: the show ends as on a close request.
  const volatile std::sig_atomic_t* stop = nullptr;
};

enum class ShowMode {
  kOnce,     // the show: ends by a click or a character key, or by itself
  kForever,  // a screensaver: starts again after the end and on a resize
};

// Which window system to play on.
enum class BackendChoice { kAuto, kX11, kWayland };

}  // namespace curveshow
