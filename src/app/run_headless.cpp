#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "app/app.h"
#include "app/output_file.h"
#include "window/canvas.h"
#include "window/draw_log.h"
#include "window/headless_surface.h"
#include "window/png_writer.h"

namespace curveshow {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) { g_interrupted = 1; }

}  // namespace

int RunHeadless(const Options& options) {
  const Size size = options.size.value_or(Size{1920, 1080});
  std::string error;

  // Every output is opened before the show starts, so a bad path costs nothing.
  OutputFile png_file;
  OutputFile log_file;
  if (!options.png_path.empty() && !png_file.Open(options.png_path, &error)) {
    Complain(error);
    return kExitFailure;
  }
  const bool log_to_stdout = options.log_path == "-";
  if (!options.log_path.empty() && !log_to_stdout && !log_file.Open(options.log_path, &error)) {
    Complain(error);
    return kExitFailure;
  }

  std::unique_ptr<Canvas> canvas;
  if (!options.png_path.empty()) {
    try {
      canvas = std::make_unique<Canvas>(size.width, size.height);
    } catch (const std::bad_alloc&) {
      Complain("not enough memory for a " + std::to_string(size.width) + "x" + std::to_string(size.height) +
               " picture");
      return kExitFailure;
    }
  }

  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);

  HeadlessSurface headless(size.width, size.height, canvas.get(), &g_interrupted);
  headless.HoldPictureAfterScene(options.until_scene);
  std::optional<LogWriter> writer;
  std::optional<DrawLog> log;
  Surface* surface = &headless;
  if (!options.log_path.empty()) {
    writer.emplace(log_to_stdout ? stdout : log_file.stream());
    log.emplace(headless, *writer);
    surface = &*log;
  }

  const ShowOutcome outcome = PlayCurves(*surface, options.until_scene);
  if (outcome.result == StepResult::kStopped) {
    Complain("interrupted; nothing written");
    return kExitInterrupted;  // the destructors remove the unfinished files
  }

  if (writer && !writer->Flush()) {
    Complain(log_to_stdout ? "cannot write the log to standard output" : "cannot write '" + options.log_path + "'");
    return kExitFailure;
  }
  if (log_file.stream() && !log_file.Commit(&error)) {
    Complain(error);
    return kExitFailure;
  }
  if (canvas) {
    if (!WritePng(*canvas, png_file.stream(), &error)) {
      Complain("cannot write '" + options.png_path + "': " + error);
      return kExitFailure;
    }
    if (!png_file.Commit(&error)) {
      Complain(error);
      return kExitFailure;
    }
  }

  if (outcome.result == StepResult::kFaulted) {
    Complain(DescribeFault(*outcome.fault));
    return kExitFault;
  }
  return kExitOk;
}

}  // namespace curveshow
