// A run with no window: its outputs, each taking the same steps (see
// headless_output.h), around the show drawn on the headless surface.
#include <cstdio>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "app/app.h"
#include "app/cli/exit_status.h"
#include "app/outputs/headless_output.h"
#include "app/outputs/progress_bar.h"
#include "platform/files.h"
#include "platform/stop_signals.h"
#include "render/canvas.h"
#include "render/headless_surface.h"
#include "show/pace.h"

namespace curveshow {
namespace {

class HeadlessRun {
 public:
  explicit HeadlessRun(const Options& options)
      : options_(options), size_(options.size.value_or(kDefaultHeadlessSize)), stop_(CatchStopSignals()) {}

  int Run() {
    try {
      if (!Open()) return Failed();
      Watch();
      outcome_ = PlayCurves(*surface_, options_.until_scene);
      return CompleteAndCommit();
    } catch (const std::bad_alloc&) {
      error_ =
          "not enough memory for " + std::to_string(size_.width) + "x" + std::to_string(size_.height) + " pictures";
      return Failed();
    }
  }

 private:
  // Every output is opened (and ffmpeg started) before the show starts, so a
  // bad path or a missing encoder costs nothing.
  bool Open() {
    const bool recording = !options_.record_path.empty();
    if (IsTerminal(stderr)) {
      // A recording's work is its frames, of its own range of scenes; any
      // other run's work is the show's steps, from the first scene on.
      if (recording) {
        progress_.emplace(stderr, RecordingFrames(options_), "frame", options_.from_scene, options_.until_scene);
      } else {
        progress_.emplace(stderr, LengthOf(1, options_.until_scene).steps, "step", 1, options_.until_scene);
      }
    }
    const OutputContext context{options_, size_, stop_, progress_ ? &*progress_ : nullptr};
    // In the table's order they are opened, put in front of the show (the
    // first nearest the canvas, the last seeing the calls first), completed
    // (the video first: the longest wait) and committed.
    for (const OutputSpec& output : OutputTable()) {
      const std::string& path = options_.*output.path;
      if (!path.empty()) outputs_.push_back(MakeOutput(output.kind, context, path));
    }
    for (const auto& output : outputs_) {
      if (!output->Open(&error_)) return false;
    }
    return true;
  }

  // The show draws through the outputs' filters (and the progress counter)
  // in front of the headless surface that fills the canvas.
  void Watch() {
    bool pictures = false;
    for (const auto& output : outputs_) pictures = pictures || output->WantsPictures();
    if (pictures) canvas_ = std::make_unique<Canvas>(size_.width, size_.height);
    headless_.emplace(size_.width, size_.height, canvas_.get(), stop_);
    headless_->HoldPictureAfterScene(options_.until_scene);
    Surface* surface = &*headless_;
    for (const auto& output : outputs_) surface = &output->Watch(*surface, canvas_.get());
    if (progress_ && options_.record_path.empty()) {
      steps_.emplace(*surface, *progress_);
      surface = &*steps_;
    }
    surface_ = surface;
  }

  // Nothing takes its name until every output is complete: each is written
  // into a file that has no name yet (or a temporary one). An interrupt or a
  // failure up to that point discards them all, so the folder is left as it
  // was. Only then are the files named, each in one step, and a failure then
  // takes back those already named; an interrupt that late is let pass. A
  // show that faults still has its outputs written, as it stood at the fault.
  int CompleteAndCommit() {
    if (progress_) progress_->Finishing("writing the files");
    bool complete = true;
    for (const auto& output : outputs_) {
      if (const auto failure = output->failure()) {
        error_ = *failure;
        complete = false;
        break;
      }
    }
    for (auto output = outputs_.begin(); complete && output != outputs_.end() && !interrupted(); ++output) {
      complete = (*output)->Complete(&error_);
    }
    if (progress_) progress_->Clear();
    if (interrupted()) {
      DiscardAll();
      Complain("interrupted; nothing written");
      return ExitStatusFor({outcome_.result, true, false});
    }
    if (!complete) return Failed();
    for (const auto& output : outputs_) {
      if (!output->Commit(&error_)) return Failed();
    }
    if (options_.stats) {
      for (const auto& output : outputs_) output->PrintStats(stderr);
    }
    if (outcome_.result == StepResult::kFaulted) Complain(DescribeFault(*outcome_.fault));
    return ExitStatusFor({outcome_.result, false, false});
  }

  void DiscardAll() {
    for (const auto& output : outputs_) output->Discard();
  }

  int Failed() {
    DiscardAll();
    if (progress_) progress_->Clear();
    Complain(error_);
    return ExitStatusFor({outcome_.result, false, true});
  }

  bool interrupted() const { return stop_.requested(); }

  const Options& options_;
  const Size size_;
  // From the start an interrupt removes what has been started, ffmpeg included.
  const StopRequest& stop_;
  std::string error_;
  ShowOutcome outcome_{StepResult::kEnded, std::nullopt};

  // Destroyed in reverse: the surfaces go before the outputs they feed.
  std::optional<ProgressBar> progress_;
  std::vector<std::unique_ptr<HeadlessOutput>> outputs_;
  std::unique_ptr<Canvas> canvas_;
  std::optional<HeadlessSurface> headless_;
  std::optional<StepCounter> steps_;
  Surface* surface_ = nullptr;
};

}  // namespace

int RunHeadless(const Options& options) { return HeadlessRun(options).Run(); }

}  // namespace curveshow
