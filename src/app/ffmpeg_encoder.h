// Frames of a recording, and the ffmpeg process that encodes them. ffmpeg is
// started directly from an argument list (no shell) and fed raw rgb24 frames
// through a pipe on its standard input.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "window/canvas.h"

namespace curveshow {

// Where a recorder's frames go.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // Takes the canvas as it stands as the next frame. Returns false once the
  // sink has failed; it then takes nothing more.
  virtual bool Frame(Canvas& canvas) = 0;
};

class FfmpegEncoder final : public FrameSink {
 public:
  FfmpegEncoder(int width, int height);
  ~FfmpegEncoder() override { Abort(); }
  FfmpegEncoder(const FfmpegEncoder&) = delete;
  FfmpegEncoder& operator=(const FfmpegEncoder&) = delete;

  // Starts arguments[0] (looked up on PATH unless it names a path) with the
  // frame pipe as its standard input and output_fd as its descriptor 3, in
  // its own process group so that a Ctrl-C at the terminal reaches only us.
  bool Start(const std::vector<std::string>& arguments, int output_fd, std::string* error);

  // Converts the canvas's changes since the last frame and sends the frame.
  // The canvas's changed area is taken, so no one else may take it.
  bool Frame(Canvas& canvas) override;

  // Ends the input and waits for ffmpeg to complete the file. Gives up, and
  // stops ffmpeg, as soon as *interrupted is set (then returns false with an
  // empty error).
  bool Finish(const volatile std::sig_atomic_t* interrupted, std::string* error);

  // Stops ffmpeg at once and reaps it; what it wrote is left to the caller.
  void Abort();

  // Why Frame failed.
  const std::string& error() const { return error_; }

  // Seconds spent converting frames, waiting for ffmpeg to take them, and
  // waiting for it to finish; and the processor time ffmpeg used.
  struct Timings {
    double convert = 0;
    double send = 0;
    double finish = 0;
    double ffmpeg_cpu = 0;
  };
  const Timings& timings() const { return timings_; }

 private:
  bool Send(const std::uint8_t* data, std::size_t size);
  std::string FfmpegSays() const;
  void CloseInput();

  int width_;
  int height_;
  std::vector<std::uint8_t> rgb_;  // the last frame sent, kept to convert only changes
  pid_t pid_ = -1;
  int input_ = -1;                 // write end of ffmpeg's standard input
  std::FILE* messages_ = nullptr;  // ffmpeg's standard error
  std::string error_;
  Timings timings_;
};

}  // namespace curveshow
