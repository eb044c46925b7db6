#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "app/app.h"
#include "app/contact_sheet.h"
#include "app/output_file.h"
#include "app/recorder.h"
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
  const Size size = options.size.value_or(kDefaultHeadlessSize);
  std::string error;
  // From here on an interrupt removes what has been started, ffmpeg included.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);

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
  OutputFile sheet_file;
  if (!options.contact_sheet_path.empty() && !sheet_file.Open(options.contact_sheet_path, &error)) {
    Complain(error);
    return kExitFailure;
  }
  const bool recording = !options.record_path.empty();

  std::unique_ptr<Canvas> canvas;
  std::unique_ptr<ContactSheet> sheet;
  const auto out_of_memory = [&size](const char* what) {
    Complain("not enough memory for " + std::string(what) + std::to_string(size.width) + "x" +
             std::to_string(size.height) + " pictures");
    return kExitFailure;
  };
  if (!options.png_path.empty() || recording || sheet_file.stream()) {
    try {
      canvas = std::make_unique<Canvas>(size.width, size.height);
    } catch (const std::bad_alloc&) {
      return out_of_memory("");
    }
  }
  HeadlessSurface headless(size.width, size.height, canvas.get(), &g_interrupted);
  Surface* surface = &headless;
  if (sheet_file.stream()) {
    try {
      sheet = std::make_unique<ContactSheet>(*surface, *canvas, options.from_scene, options.until_scene);
    } catch (const std::bad_alloc&) {
      return out_of_memory("a contact sheet of ");
    }
    surface = sheet.get();
  }
  std::unique_ptr<Recording> recorder;
  if (recording) {
    recorder = std::make_unique<Recording>();
    if (!recorder->Start(options, size, &error)) {
      Complain(error);
      return kExitFailure;
    }
    surface = &recorder->Watch(*surface, *canvas);
  }

  headless.HoldPictureAfterScene(options.until_scene);
  std::optional<LogWriter> writer;
  std::optional<DrawLog> log;
  if (!options.log_path.empty()) {
    writer.emplace(log_to_stdout ? stdout : log_file.stream());
    log.emplace(*surface, *writer);
    surface = &*log;
  }

  const ShowOutcome outcome = PlayCurves(*surface, options.until_scene);
  if (recorder) {
    recorder->ClearProgress();
    if (const auto failure = recorder->failure()) {
      Complain(*failure);
      return kExitFailure;
    }
  }
  // The video is completed before anything is committed, so that an
  // interrupt meanwhile still leaves nothing written.
  if (recorder && outcome.result != StepResult::kStopped && recorder->frames() > 0 &&
      !recorder->Finish(&g_interrupted, &error)) {
    if (!error.empty()) {
      Complain(error);
      return kExitFailure;
    }
  }
  if (outcome.result == StepResult::kStopped || g_interrupted) {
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
  if (png_file.stream()) {
    if (!WritePng(*canvas, png_file.stream(), &error)) {
      Complain("cannot write '" + options.png_path + "': " + error);
      return kExitFailure;
    }
    if (!png_file.Commit(&error)) {
      Complain(error);
      return kExitFailure;
    }
  }
  if (sheet) {
    if (!WritePng(sheet->sheet(), sheet_file.stream(), &error)) {
      Complain("cannot write '" + options.contact_sheet_path + "': " + error);
      return kExitFailure;
    }
    if (!sheet_file.Commit(&error)) {
      Complain(error);
      return kExitFailure;
    }
  }
  // A show that faults before the recording's first scene leaves no video.
  if (recorder && recorder->frames() > 0) {
    if (!recorder->Commit(&error)) {
      Complain(error);
      return kExitFailure;
    }
    if (options.stats) recorder->PrintStats(stderr);
  }

  if (outcome.result == StepResult::kFaulted) {
    Complain(DescribeFault(*outcome.fault));
    return kExitFault;
  }
  return kExitOk;
}

}  // namespace curveshow
