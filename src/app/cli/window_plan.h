// Which window a command line and its environment ask for, decided in one
// place for every road in: the plain show, an XScreenSaver hack (--root,
// --window-id, $XSCREENSAVER_WINDOW) and Windows' screensaver runs (/s, /p).
#pragma once

#include <string_view>
#include <variant>

#include "app/cli/options.h"
#include "platform/window_system.h"
#include "window/window_settings.h"

namespace curveshow {

struct WindowPlan {
  WindowSettings settings;
  DrawTarget target;
  ShowMode mode = ShowMode::kOnce;
};

// xscreensaver_window: the value of $XSCREENSAVER_WINDOW, or empty.
std::variant<WindowPlan, UsageError> PlanWindow(const Options& options, std::string_view xscreensaver_window);

// What the show does on battery: as asked, else a wallpaper (one that runs
// all day) pauses and the rest play; a screensaver has its daemon and the
// display's sleep to govern it, and a show its user.
OnBattery OnBatteryFor(const Options& options, bool wallpaper);

}  // namespace curveshow
