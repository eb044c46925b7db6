// A run with no window, in four phases: open the outputs, build the chain of
// surfaces the show draws through, play, and finish and commit the outputs.
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "app/app.h"
#include "app/contact_sheet.h"
#include "app/exit_status.h"
#include "app/log_output.h"
#include "app/output_file.h"
#include "app/progress_bar.h"
#include "app/recorder.h"
#include "platform/files.h"
#include "render/canvas.h"
#include "render/draw_log.h"
#include "render/headless_surface.h"
#include "render/png.h"
#include "show/pace.h"

namespace curveshow {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) { g_interrupted = 1; }

class HeadlessRun {
 public:
  explicit HeadlessRun(const Options& options)
      : options_(options), size_(options.size.value_or(kDefaultHeadlessSize)) {}

  int Run() {
    // From here on an interrupt removes what has been started, ffmpeg included.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    if (!OpenOutputs() || !BuildChain()) return Failed();
    Play();
    return FinishAndCommit();
  }

 private:
  bool wants_pictures() const { return png_.is_open() || sheet_file_.is_open() || recording_; }

  // Every output is opened (and ffmpeg started) before the show starts, so a
  // bad path or a missing encoder costs nothing.
  bool OpenOutputs() {
    if (!options_.png_path.empty() && !png_.Open(options_.png_path, &error_)) return false;
    if (!log_.Open(options_.log_path, &error_)) return false;
    if (!options_.contact_sheet_path.empty() && !sheet_file_.Open(options_.contact_sheet_path, &error_)) return false;
    if (!options_.record_path.empty()) {
      recording_ = std::make_unique<Recording>();
      if (!recording_->Start(options_, size_, &g_interrupted, &error_)) return false;
    }
    return true;
  }

  // The show draws through: the log, then the progress counter, the
  // recorder, the contact sheet and the headless surface that fills the
  // canvas, each watching the calls on their way down.
  bool BuildChain() {
    try {
      if (wants_pictures()) canvas_ = std::make_unique<Canvas>(size_.width, size_.height);
    } catch (const std::bad_alloc&) {
      return OutOfMemory("");
    }
    headless_.emplace(size_.width, size_.height, canvas_.get(), &g_interrupted);
    headless_->HoldPictureAfterScene(options_.until_scene);
    Surface* surface = &*headless_;
    if (sheet_file_.is_open()) {
      try {
        sheet_.emplace(*surface, *canvas_, options_.from_scene, options_.until_scene);
      } catch (const std::bad_alloc&) {
        return OutOfMemory("a contact sheet of ");
      }
      surface = &*sheet_;
    }
    const bool terminal = IsTerminal(stderr);
    if (recording_) {
      // A recording's work is its frames, of its own range of scenes.
      if (terminal) {
        progress_.emplace(stderr, RecordingFrames(options_), "frame", options_.from_scene, options_.until_scene);
      }
      surface = &recording_->Watch(*surface, *canvas_, progress_ ? &*progress_ : nullptr);
    } else if (terminal) {
      // Any other run's work is the show's steps, from the first scene on.
      progress_.emplace(stderr, LengthOf(1, options_.until_scene).steps, "step", 1, options_.until_scene);
      steps_.emplace(*surface, *progress_);
      surface = &*steps_;
    }
    surface_ = &log_.Wrap(*surface);
    return true;
  }

  void Play() { outcome_ = PlayCurves(*surface_, options_.until_scene); }

  // Commit order. Nothing takes its name until every output is complete:
  // first ffmpeg completes the video (the longest wait), then the log's last
  // bytes and the pictures are written, each into a file that has no name
  // yet (or a temporary one). An interrupt or a failure up to that point
  // discards them all, so the folder is left as it was. Only then are the
  // files named, each in one step; an interrupt that late is let pass.
  // A show that faults still has its outputs written, as it stood at the
  // fault; one that faults before the recording's first scene has no video.
  int FinishAndCommit() {
    const bool video = recording_ && recording_->frames() > 0;
    if (progress_) progress_->Finishing(video ? "ffmpeg is completing the file" : "writing the files");
    bool complete = !interrupted();
    if (complete && recording_) {
      if (const auto failure = recording_->failure()) {
        error_ = *failure;
        complete = false;
      }
    }
    complete = complete && (!video || recording_->Complete(&error_)) && log_.Complete(&error_) &&
               CompletePicture(png_, canvas_.get()) &&
               CompletePicture(sheet_file_, sheet_ ? &sheet_->sheet() : nullptr);
    if (progress_) progress_->Clear();
    if (interrupted()) {
      Complain("interrupted; nothing written");
      return ExitStatusFor({outcome_.result, true, false});
    }
    if (!complete) return Failed();

    if (!log_.Finish(&error_) || (png_.is_open() && !png_.Commit(&error_)) ||
        (sheet_file_.is_open() && !sheet_file_.Commit(&error_)) || (video && !recording_->Commit(&error_))) {
      return Failed();
    }
    if (video && options_.stats) recording_->PrintStats(stderr);
    if (outcome_.result == StepResult::kFaulted) Complain(DescribeFault(*outcome_.fault));
    return ExitStatusFor({outcome_.result, false, false});
  }

  // Encodes the picture into its file, which keeps no name yet.
  bool CompletePicture(OutputFile& file, const Canvas* picture) {
    if (!file.is_open() || interrupted()) return true;
    std::string reason;
    if (!WritePng(*picture, file.stream(), &reason)) {
      error_ = file.CannotWrite(reason);
      file.Discard();
      return false;
    }
    return file.Complete(&error_);
  }

  bool OutOfMemory(const char* what) {
    error_ = "not enough memory for " + std::string(what) + std::to_string(size_.width) + "x" +
             std::to_string(size_.height) + " pictures";
    return false;
  }

  int Failed() {
    if (progress_) progress_->Clear();
    Complain(error_);
    return ExitStatusFor({outcome_.result, false, true});
  }

  static bool interrupted() { return g_interrupted != 0; }

  const Options& options_;
  const Size size_;
  std::string error_;
  ShowOutcome outcome_{StepResult::kEnded, std::nullopt};

  // Destroyed in reverse: the surfaces go before the files they write.
  OutputFile png_;
  LogOutput log_;
  OutputFile sheet_file_;
  std::unique_ptr<Recording> recording_;
  std::unique_ptr<Canvas> canvas_;
  std::optional<HeadlessSurface> headless_;
  std::optional<ContactSheet> sheet_;
  std::optional<ProgressBar> progress_;
  std::optional<StepCounter> steps_;
  Surface* surface_ = nullptr;
};

}  // namespace

int RunHeadless(const Options& options) { return HeadlessRun(options).Run(); }

}  // namespace curveshow
