// Recording the show as a video, paced exactly as the window plays it: the
// recorder watches the show's calls on their way to the canvas and hands
// frames to a sink as the show's clock passes each frame's moment.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/cli/options.h"
#include "app/outputs/ffmpeg_encoder.h"
#include "app/outputs/headless_output.h"
#include "app/outputs/output_file.h"
#include "app/outputs/progress_bar.h"
#include "render/canvas.h"
#include "render/surface_filter.h"
#include "show/pace.h"
#include "show/stop_request.h"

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

// One --record run: the video file beside its target, ffmpeg and the recorder.
// A show that faults before the recording's first scene has no video: then
// Complete and Commit do nothing, and no file is left.
class Recording final : public HeadlessOutput {
 public:
  Recording(const OutputContext& context, std::string path);

  bool WantsPictures() const override { return true; }
  // Each frame as ffmpeg takes it: three bytes a pixel.
  std::uint64_t PictureBytes() const override { return std::uint64_t{3} * size_.width * size_.height; }
  // Opens the file and starts ffmpeg.
  bool Open(std::string* error) override;
  Surface& Watch(Surface& inner, Canvas* canvas) override;
  std::optional<std::string> failure() const override;
  // Waits for ffmpeg to complete the file. Gives up as soon as a stop is
  // requested, with an empty *error.
  bool Complete(std::string* error) override;
  bool Commit(std::string* error) override;
  void Discard() override;
  // Where the time went: the show, frame conversion and the encoder.
  void PrintStats(std::FILE* out) const override;

  std::int64_t frames() const { return recorder_ ? recorder_->frames() : 0; }

 private:
  const Options& options_;
  const std::string path_;
  const Size size_;
  const StopRequest& stop_;
  ProgressBar* progress_;
  OutputFile file_;
  std::unique_ptr<FfmpegEncoder> encoder_;
  std::optional<Recorder> recorder_;
  std::chrono::steady_clock::time_point start_;
  double seconds_ = 0;
};

}  // namespace curveshow
