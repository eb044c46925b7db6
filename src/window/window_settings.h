// How the show's window is placed and what it listens to.
#pragma once

#include "window/power.h"

namespace curveshow {

// How a full-screen show uses the monitors.
enum class Monitors {
  kOne,      // a window over one monitor, one show
  kEach,     // a window over every monitor, one show per monitor, each sized and centred for it
  kSpan,     // a window over every monitor, one show over the whole
  kPrimary,  // a window over every monitor, one show on the primary one, the others black
};

// Where a full-screen show lies among the desktop's windows, where the
// window system has layers for that (Wayland's layer-shell); elsewhere it is
// an ordinary full-screen window.
enum class Layer {
  kWindow,     // a window among the others
  kWallpaper,  // behind every window, on every monitor, taking no input
  kAboveAll,   // above every window, panel and notification on every monitor: a screensaver
};

// What the show asks of its window, whichever window system gives it. Full
// screen means a borderless window covering the screen (every monitor but
// with Monitors::kOne), with no task-bar button; otherwise an ordinary window
// of that inner size. Where the show draws (a window of its own, or one that
// already exists) and where a window of its own is placed are the backend's
// to know (the DrawTarget its maker is given).
struct WindowSettings {
  const char* caption = "Form1";
  bool full_screen = true;
  int width = 0;  // inner size when not full screen
  int height = 0;
  Monitors monitors = Monitors::kOne;
  int frame_rate = 0;  // frames a second at most; 0: the display's rate
  // As a screensaver: a real move of the mouse, or the window losing the
  // focus, ends the show as a click does.
  bool screensaver = false;
  // A show the user started keeps the display awake while it plays; a
  // screensaver, a hack or a preview leaves the system's idle and power
  // machinery alone, so the display may still blank and sleep.
  bool keep_display_awake = false;
  Layer layer = Layer::kWindow;
  // What the show does while the machine runs on battery or saves power.
  OnBattery on_battery = OnBattery::kPlay;
};

enum class ShowMode {
  kOnce,     // the show: ends by a click or a character key, or by itself
  kForever,  // a screensaver: starts again after the end and on a resize
};

}  // namespace curveshow
