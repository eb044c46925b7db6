// A run with no window: its outputs, each taking the same steps (see
// headless_output.h), around the show drawn on the headless surface.
#include <cstdint>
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
#include "render/picture_memory.h"
#include "render/surface_filter.h"
#include "show/pace.h"

namespace curveshow {
namespace {

// Where the stop signals cannot cut the run short (platform/stop_signals.h),
// it looks for them every so many steps.
class StopPoll final : public SurfaceFilter {
 public:
  using SurfaceFilter::SurfaceFilter;
  bool DoEvents() override {
    if ((++steps_ & 4095) == 0) PollStopSignals();
    return inner().DoEvents();
  }

 private:
  std::uint32_t steps_ = 0;
};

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
      error_ = NotEnoughMemory();
      return Failed();
    }
  }

  std::string NotEnoughMemory() const {
    return "not enough memory for " + std::to_string(size_.width) + "x" + std::to_string(size_.height) + " pictures";
  }

  bool FaultsBeforeFirstStep() const {
    HeadlessSurface surface(size_.width, size_.height, nullptr);
    CurveShow show(surface);
    StepResult result;
    while ((result = show.Step()) == StepResult::kPaused) {
    }
    return result == StepResult::kFaulted;
  }

  // Every picture the outputs hold, the canvas included, against what the
  // machine could give.
  bool PicturesFit() const {
    bool pictures = false;
    std::uint64_t bytes = 0;
    for (const auto& output : outputs_) {
      pictures = pictures || output->WantsPictures();
      bytes += output->PictureBytes();
    }
    if (pictures) bytes += std::uint64_t{sizeof(Colour)} * size_.width * size_.height;
    return bytes <= PictureMemoryLimit();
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
    // A show that faults before its first step (a size its numbers cannot
    // hold) draws no picture: only what is written as it goes is made, and
    // no memory is taken for the rest.
    if (FaultsBeforeFirstStep()) std::erase_if(outputs_, [](const auto& output) { return output->WantsPictures(); });
    if (!PicturesFit()) {
      error_ = NotEnoughMemory();
      return false;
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
    poll_.emplace(*headless_);
    Surface* surface = &*poll_;
    for (const auto& output : outputs_) surface = &output->Watch(*surface, canvas_.get());
    if (progress_ && options_.record_path.empty()) {
      steps_.emplace(*surface, *progress_);
      surface = &*steps_;
    }
    surface_ = surface;
  }

  // Nothing takes its name until every output is complete: each is written
  // into a file that has no name yet (or a temporary one). An interrupt, a
  // failure or a fault of the show up to that point discards them all, so
  // the folder is left as it was. Only then are the files named, one after
  // another with nothing between, each in one step, and a failure then takes
  // back those already named; an interrupt that late is let pass.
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
    if (complete && outcome_.result == StepResult::kFaulted && !interrupted()) {
      DiscardAll();
      if (progress_) progress_->Clear();
      Complain(DescribeFault(*outcome_.fault));
      return ExitStatusFor({outcome_.result, false, false});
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

  bool interrupted() const {
    PollStopSignals();
    return stop_.requested();
  }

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
  std::optional<StopPoll> poll_;
  std::optional<StepCounter> steps_;
  Surface* surface_ = nullptr;
};

}  // namespace

int RunHeadless(const Options& options) { return HeadlessRun(options).Run(); }

}  // namespace curveshow
