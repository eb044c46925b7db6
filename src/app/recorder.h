// Recording the show as a video, paced exactly as the window plays it: the
// recorder watches the show's calls on their way to the canvas and hands
// frames to a sink as the show's clock passes each frame's moment.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/ffmpeg_encoder.h"
#include "app/options.h"
#include "app/output_file.h"
#include "app/progress_bar.h"
#include "render/canvas.h"
#include "render/surface_filter.h"
#include "show/pace.h"

namespace curveshow {

// Takes frames of scenes first to last. The recording starts when scene
// `first` starts (before its pauses and clears): frame k shows the canvas at
// k / frame_rate after that. It ends with a frame of the picture as it stands
// when scene `last`'s loop ends, or when the show faults. The canvas must be
// the one the calls end up drawing into.
class Recorder final : public SurfaceFilter {
 public:
  Recorder(Surface& inner, Canvas& canvas, FrameSink& sink, const FrameClock& clock, int first_scene, int last_scene,
           ProgressBar* progress = nullptr);

  // Each step moves the clock before it draws; a failed sink stops the show.
  bool DoEvents() override;
  void Sleep(int milliseconds) override;
  void SceneStarting(int scene) override;
  void SceneFinished(int scene) override;
  void ShowFaulted(FaultKind kind) override;

  bool failed() const { return failed_; }
  std::int64_t frames() const { return frames_; }

 private:
  void TakeFramesUpTo(std::int64_t count);

  Canvas& canvas_;
  FrameSink& sink_;
  FrameClock clock_;
  const int first_scene_;
  const int last_scene_;
  ProgressBar* progress_;
  bool recording_ = false;
  bool failed_ = false;
  int scene_ = 0;
  std::int64_t frames_ = 0;
};

// The frames of a recording of options' scene range, at its speed and frame rate.
std::int64_t RecordingFrames(const Options& options);

// One --record run: the video file beside its target, ffmpeg and the recorder.
class Recording {
 public:
  // Opens the file and starts ffmpeg: all that can fail before the show runs.
  // A set *interrupted stops any wait for ffmpeg.
  bool Start(const Options& options, Size size, const volatile std::sig_atomic_t* interrupted, std::string* error);
  // Puts the recorder in front of inner, which draws into canvas.
  Surface& Watch(Surface& inner, Canvas& canvas, ProgressBar* progress);

  // Why the show was stopped, if the recording stopped it.
  std::optional<std::string> failure() const;
  // Waits for ffmpeg to complete the file, which keeps no name yet. On
  // failure *error says why; it is empty if *interrupted was set meanwhile.
  bool Complete(std::string* error);
  bool Commit(std::string* error) { return file_.Commit(error); }
  std::int64_t frames() const { return recorder_ ? recorder_->frames() : 0; }

  // Where the time went: the show, frame conversion and the encoder.
  void PrintStats(std::FILE* out) const;

 private:
  Options options_;
  Size size_;
  const volatile std::sig_atomic_t* interrupted_ = nullptr;
  OutputFile file_;
  std::unique_ptr<FfmpegEncoder> encoder_;
  std::optional<Recorder> recorder_;
  std::chrono::steady_clock::time_point start_;
  double seconds_ = 0;
};

}  // namespace curveshow
