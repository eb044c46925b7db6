// The web build's command line. Node has the module but no file system in
// it: the log goes out through the host, which puts it in place only when
// complete, and there is no PNG encoder, ffmpeg or window to ask for. The
// options, messages and exit statuses are the program's own.
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/cli/exit_status.h"
#include "platform/host_output.h"
#include "render/draw_log.h"
#include "render/headless_surface.h"

namespace curveshow {
namespace {

// What this build cannot do, said as other builds say it.
std::optional<std::string> Unavailable(const Options& options) {
  if (!options.headless) return "this build plays its window in a web page; use --headless to render without one";
  if (!options.png_path.empty()) return "--png is not available in this build (it has no PNG encoder); use --log";
  if (!options.contact_sheet_path.empty()) {
    return "--contact-sheet is not available in this build (it has no PNG encoder); use --log";
  }
  if (!options.record_path.empty()) return "--record is not available in this build (it has no way to run ffmpeg)";
  return std::nullopt;
}

std::string CannotWrite(const std::string& path, const std::string& reason) {
  return (path == "-" ? std::string("cannot write to standard output") : "cannot write '" + path + "'") + ": " + reason;
}

}  // namespace

int NodeMain(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto parsed = ParseOptions(args);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    Complain(error->message + " (see --help)");
    return kExitUsage;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help || options.version) {
    std::fputs(options.help ? UsageText().c_str() : (std::string(kVersionLine) + "\n").c_str(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
  }
  if (const auto why = Unavailable(options)) {
    Complain(*why);
    return options.headless ? kExitUsage : kExitFailure;
  }

  const Size size = options.size.value_or(kDefaultHeadlessSize);
  HostOutput output;
  std::string reason;
  if (!output.Open(options.log_path, &reason)) {
    Complain(CannotWrite(options.log_path, reason));
    return kExitFailure;
  }
  ShowOutcome outcome{StepResult::kEnded, std::nullopt};
  bool written = false;
  {
    LogWriter writer(output.stream());
    HeadlessSurface headless(size.width, size.height, nullptr);
    DrawLog log(headless, writer);
    outcome = PlayCurves(log, options.until_scene);
    written = writer.Flush();
  }
  // A log that could not be written whole is not kept.
  if (!output.Commit(&reason) || !written) {
    Complain(CannotWrite(options.log_path, reason));
    return ExitStatusFor({outcome.result, false, true});
  }
  if (outcome.result == StepResult::kFaulted) Complain(DescribeFault(*outcome.fault));
  return ExitStatusFor({outcome.result, false, false});
}

}  // namespace curveshow
