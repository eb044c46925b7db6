#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "app/app.h"
#include "app/contact_sheet.h"
#include "app/log_output.h"
#include "app/output_file.h"
#include "app/recorder.h"
#include "render/canvas.h"
#include "render/draw_log.h"
#include "render/headless_surface.h"
#include "render/png.h"

namespace curveshow {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) { g_interrupted = 1; }

// Encodes the picture into the opened file and puts it in place.
bool WritePngFile(const Canvas& canvas, const std::string& path, OutputFile& file, std::string* error) {
  if (!WritePng(canvas, file.stream(), error)) {
    *error = "cannot write '" + path + "': " + *error;
    return false;
  }
  return file.Commit(error);
}

}  // namespace

int RunHeadless(const Options& options) {
  const Size size = options.size.value_or(kDefaultHeadlessSize);
  std::string error;
  // From here on an interrupt removes what has been started, ffmpeg included.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);

  // Every output is opened before the show starts, so a bad path costs nothing.
  OutputFile png_file;
  LogOutput log;
  if ((!options.png_path.empty() && !png_file.Open(options.png_path, &error)) || !log.Open(options.log_path, &error)) {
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

  const ShowOutcome outcome = PlayCurves(log.Wrap(*surface), options.until_scene);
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

  if (!log.Finish(&error) || (png_file.stream() && !WritePngFile(*canvas, options.png_path, png_file, &error)) ||
      (sheet && !WritePngFile(sheet->sheet(), options.contact_sheet_path, sheet_file, &error))) {
    Complain(error);
    return kExitFailure;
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
