#include "app/cli/window_plan.h"

#include <string>

namespace curveshow {

OnBattery OnBatteryFor(const Options& options, bool wallpaper) {
  return options.on_battery.value_or(wallpaper ? OnBattery::kPause : OnBattery::kPlay);
}

std::variant<WindowPlan, UsageError> PlanWindow(const Options& options, std::string_view xscreensaver_window) {
  WindowPlan plan;
  WindowSettings& s = plan.settings;
  s.monitors = options.monitors.value_or(Monitors::kOne);
  s.frame_rate = options.window_frame_rate;
  if (options.window) {
    s.full_screen = false;
    s.width = options.window->width;
    s.height = options.window->height;
    if (options.window_position) {
      const auto& at = *options.window_position;
      plan.target.place = WindowPlace{at.x, at.y, at.from_right, at.from_bottom};
    }
  }
  // The settings dialog's preview passes --window-id after the --root of
  // the hack's command: the window named wins.
  if (options.root || options.window_id) {
    s.full_screen = false;
    plan.target.kind = DrawTarget::Kind::kXWindow;
    if (options.window_id) {
      plan.target.id = *options.window_id;
    } else if (!xscreensaver_window.empty()) {
      const auto id = ParseWindowId(xscreensaver_window);
      if (!id) {
        return UsageError{"malformed XSCREENSAVER_WINDOW " + Quoted(xscreensaver_window) +
                          " (want a number from 1 to 0xffffffff, decimal or 0x hex)"};
      }
      plan.target.id = *id;
    }
  }
  if (options.wallpaper) {
    s.monitors = options.monitors.value_or(Monitors::kEach);
    s.layer = Layer::kWallpaper;
    plan.target.kind = DrawTarget::Kind::kWallpaper;
  }
  if (options.saver == Options::Saver::kShow) {
    s.monitors = options.monitors.value_or(Monitors::kEach);
    s.screensaver = true;
  } else if (options.saver == Options::Saver::kPreview) {
    s.full_screen = false;
    plan.target = {DrawTarget::Kind::kPreviewParent, options.saver_window, std::nullopt};
  }
  // A daemon's window, a preview and a wallpaper play until they are told to stop; a
  // looping show and Windows' screensaver until their user comes back.
  const bool own_window = plan.target.kind == DrawTarget::Kind::kNewWindow;
  const bool forever = !own_window || options.loop || s.screensaver;
  plan.mode = forever ? ShowMode::kForever : ShowMode::kOnce;
  // A looping full-screen show is a screensaver an idle daemon started: above
  // everything, where the window system can put it there.
  if (own_window && options.loop && s.full_screen) s.layer = Layer::kAboveAll;
  s.on_battery = OnBatteryFor(options, options.wallpaper);
  // Only the show the user started keeps the display awake.
  s.keep_display_awake = plan.mode == ShowMode::kOnce && own_window && !s.screensaver;
  return plan;
}

}  // namespace curveshow
