#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/cli/exit_status.h"
#include "app/cli/window_plan.h"
#include "app/outputs/log_output.h"
#include "app/saver/saver_settings.h"
#include "platform/stop_signals.h"
#include "platform/window_system.h"
#include "window/frm_main.h"

namespace curveshow {
namespace {

// When the process started, as near as we can tell: when the program's
// statics were set up.
const std::chrono::steady_clock::time_point g_process_start = std::chrono::steady_clock::now();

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
  const StopRequest& stop = CatchStopSignals();
  std::string error;
  LogOutput log(options.log_path, stop, kExitOk);  // a stop ends a window run with 0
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
  const WindowPlan& plan = std::get<WindowPlan>(planned);
  const auto candidates = ChooseBackends(options.backend, plan.target.kind, &error);
  if (candidates.empty()) {
    Complain(error);
    return kExitUsage;
  }

  // The first window system that opens plays; when none does, the first
  // one's reason is the one given.
  std::unique_ptr<WindowBackend> backend;
  std::unique_ptr<FrmMain> form;
  std::string first_error;
  for (const BackendEntry* entry : candidates) {
    backend = entry->make(plan.target, stop);
    form = std::make_unique<FrmMain>(*backend, plan.settings, options.speed, plan.mode, stop);
    if (options.fps) form->ShowFrameRate();
    if (form->Create(&error)) break;
    if (error.empty()) return kExitOk;  // told to stop before it could begin
    if (first_error.empty()) first_error = error;
    form.reset();
    backend.reset();
  }
  if (!form) {
    Complain(first_error);
    return kExitFailure;
  }

  const ShowOutcome outcome =
      form->Play([&log](Surface& pane) -> Surface& { return log.Watch(pane); }, options.until_scene);
  const PaceStats stats = form->Stats();
  const bool disconnected = form->disconnected();
  form.reset();
  backend.reset();  // the window goes before anything else is said
  if (disconnected) {
    Complain("lost the connection to the display");
    return kExitFailure;  // and the log, unfinished, is not kept
  }

  if (options.stats) {
    const double first_frame_ms =
        stats.frames == 0 ? 0 : std::chrono::duration<double, std::milli>(stats.first_frame - g_process_start).count();
    // Then the pauses: how many, and the seconds for each reason.
    std::fprintf(stderr,
                 "stats: steps=%lld given_up=%lld frames=%lld first_frame_ms=%.1f frame_ms_p50=%.2f "
                 "frame_ms_p99=%.2f frame_ms_max=%.2f hidden_s=%.1f pauses=%lld paused_battery_s=%.1f "
                 "paused_power_saver_s=%.1f paused_covered_s=%.1f\n",
                 static_cast<long long>(stats.steps), static_cast<long long>(stats.given_up),
                 static_cast<long long>(stats.frames), first_frame_ms, stats.frame_ms_p50, stats.frame_ms_p99,
                 stats.frame_ms_max, stats.hidden_s, static_cast<long long>(stats.pauses),
                 stats.paused_s[static_cast<int>(PauseReason::kBattery)],
                 stats.paused_s[static_cast<int>(PauseReason::kPowerSaver)],
                 stats.paused_s[static_cast<int>(PauseReason::kCovered)]);
  }
  // A show that faulted keeps no log: a failed run leaves nothing.
  if (outcome.result == StepResult::kFaulted) {
    log.Discard();
    Complain(DescribeFault(*outcome.fault));
    return ExitStatusFor({outcome.result, false, false});
  }
  const RunEnd end{outcome.result, false, !log.Commit(&error)};
  if (end.output_failed) Complain(error);
  return ExitStatusFor(end);
}

}  // namespace curveshow
