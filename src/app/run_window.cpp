#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/log_output.h"
#include "platform/window_system.h"
#include "window/frm_main.h"

namespace curveshow {

void ShowNoSettingsMessage(std::uint64_t owner_window) {
  const std::string text = std::string("The curve show has no settings to change.\n\nVersion ") +
                           (kVersionLine + std::string_view("curveshow ").size());
  // Without a box to show it in, it is said on the terminal.
  if (!MakeWindowBackend()->ShowMessage(owner_window, "curveshow", text)) std::printf("curveshow: %s\n", text.c_str());
}

int RunWindow(const Options& options) {
  std::string error;
  LogOutput log;
  if (!log.Open(options.log_path, &error)) {
    Complain(error);
    return kExitFailure;
  }

  WindowSettings settings;
  settings.all_screens = options.all_screens;
  if (options.window) {
    settings.full_screen = false;
    settings.width = options.window->width;
    settings.height = options.window->height;
  }
  if (options.root || options.window_id) {
    settings.full_screen = false;
    settings.foreign = true;
    if (options.window_id) {
      settings.foreign_window = *options.window_id;
    } else if (const char* named = std::getenv("XSCREENSAVER_WINDOW"); named && *named) {
      const auto id = ParseWindowId(named);
      if (!id) {
        Complain(std::string("malformed XSCREENSAVER_WINDOW '") + named + "' (want decimal or 0x hex)");
        return kExitUsage;
      }
      settings.foreign_window = *id;
    }
  }
  if (options.saver == Options::Saver::kShow) {
    settings.all_screens = true;
    settings.screensaver = true;
  } else if (options.saver == Options::Saver::kPreview) {
    settings.full_screen = false;
    settings.preview_parent = options.saver_window;
  }
  // A daemon's window and a preview play until they are told to stop.
  const bool forever = settings.foreign || settings.preview_parent != 0;
  const ShowMode mode = forever ? ShowMode::kForever : ShowMode::kOnce;
  std::unique_ptr<WindowBackend> backend = MakeWindowBackend();
  FrmMain form(*backend, settings, options.speed, mode);
  if (options.fps) form.ShowFrameRate();
  if (!form.Create(&error)) {
    Complain(error);
    return kExitFailure;
  }

  const ShowOutcome outcome = form.Load([&log](Surface& pane) -> Surface& { return log.Wrap(pane); }, options.until_scene);
  backend.reset();  // the window goes before anything else is said

  if (options.stats) {
    const PaceStats s = form.Stats();
    std::fprintf(stderr,
                 "stats: steps=%lld frames=%lld first_frame_ms=%.1f frame_ms_p50=%.2f frame_ms_p99=%.2f "
                 "frame_ms_max=%.2f\n",
                 static_cast<long long>(s.steps), static_cast<long long>(s.frames), s.first_frame_ms,
                 s.frame_ms_p50, s.frame_ms_p99, s.frame_ms_max);
  }
  if (!log.Finish(&error)) {
    Complain(error);
    return kExitFailure;
  }
  if (outcome.result == StepResult::kFaulted) {
    Complain(DescribeFault(*outcome.fault));
    return kExitFault;
  }
  return kExitOk;
}

}  // namespace curveshow
