#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/exit_status.h"
#include "app/log_output.h"
#include "app/saver_settings.h"
#include "app/window_plan.h"
#include "platform/window_system.h"
#include "window/frm_main.h"

namespace curveshow {
namespace {

bool EnvironmentNames(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

volatile std::sig_atomic_t g_stop = 0;

extern "C" void OnStop(int) { g_stop = 1; }

}  // namespace

int RunWindow(const Options& given) {
  // Windows' screensaver runs take the user's stored settings; the plain
  // program takes only its command line.
  Options options = given;
  if (options.saver == Options::Saver::kShow || options.saver == Options::Saver::kPreview) {
    ApplySaverValues(ReadSaverValues(), &options);
  }
  // Ctrl-C and SIGTERM end the show as a close request does, from the very
  // start: a daemon may end its hack while the window is still being made.
  std::signal(SIGINT, OnStop);
  std::signal(SIGTERM, OnStop);
  std::string error;
  LogOutput log(options.log_path);
  if (!log.Open(&error)) {
    Complain(error);
    return kExitFailure;
  }

  const char* named = std::getenv("XSCREENSAVER_WINDOW");
  const auto planned = PlanWindow(options, named ? named : "");
  if (const auto* usage = std::get_if<UsageError>(&planned)) {
    Complain(usage->message);
    return kExitUsage;
  }
  WindowPlan plan = std::get<WindowPlan>(planned);
  plan.settings.stop = &g_stop;
  const bool into_x_window = options.root || options.window_id.has_value();
  const BackendChoice choice =
      ChooseBackend(options.backend, EnvironmentNames("WAYLAND_DISPLAY"), EnvironmentNames("DISPLAY"), into_x_window);
  if (choice == BackendChoice::kWayland && into_x_window) {
    Complain(std::string(options.root ? "--root" : "--window-id") +
             " draws into an X11 window, and Wayland has none to draw into; use --backend x11 on an X display");
    return kExitUsage;
  }
  std::unique_ptr<WindowBackend> backend = MakeWindowBackend(choice);
  FrmMain form(*backend, plan.settings, options.speed, plan.mode);
  if (options.fps) form.ShowFrameRate();
  if (!form.Create(&error)) {
    if (error.empty()) return kExitOk;  // told to stop before it could begin
    Complain(error);
    return kExitFailure;
  }

  const ShowOutcome outcome =
      form.Load([&log](Surface& pane) -> Surface& { return log.Watch(pane); }, options.until_scene);
  backend.reset();  // the window goes before anything else is said
  if (form.disconnected()) {
    Complain("lost the connection to the display");
    return kExitFailure;  // and the log, unfinished, is not kept
  }

  if (options.stats) {
    const PaceStats s = form.Stats();
    std::fprintf(stderr,
                 "stats: steps=%lld frames=%lld first_frame_ms=%.1f frame_ms_p50=%.2f frame_ms_p99=%.2f "
                 "frame_ms_max=%.2f hidden_s=%.1f\n",
                 static_cast<long long>(s.steps), static_cast<long long>(s.frames), s.first_frame_ms, s.frame_ms_p50,
                 s.frame_ms_p99, s.frame_ms_max, s.hidden_s);
  }
  const RunEnd end{outcome.result, false, !log.Commit(&error)};
  if (end.output_failed) Complain(error);
  if (!end.output_failed && outcome.result == StepResult::kFaulted) Complain(DescribeFault(*outcome.fault));
  return ExitStatusFor(end);
}

}  // namespace curveshow
