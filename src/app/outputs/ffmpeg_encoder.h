// Frames of a recording, and the ffmpeg process that encodes them: raw rgb24
// frames through a pipe on ffmpeg's standard input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/video_format.h"
#include "platform/ffmpeg_process.h"
#include "render/canvas.h"
#include "show/stop_request.h"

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
  // While frames are sent, and while ffmpeg completes the file, a stop
  // request ends the wait for ffmpeg.
  FfmpegEncoder(int width, int height, const StopRequest& stop = StopRequest::Never());

  // Starts `program` (an ffmpeg) with the frame pipe as its standard input
  // and `file` as its descriptor 3, making a video of that format there at
  // frame_rate frames a second; ffmpeg knows the file as `output`.
  bool Start(const std::string& program, VideoFormat format, int frame_rate, const std::string& output, std::FILE* file,
             std::string* error);

  // Converts the canvas's changes since the last frame and sends the frame.
  // The canvas's changed area is taken, so no one else may take it.
  bool Frame(Canvas& canvas) override;

  // Ends the input and waits for ffmpeg to complete the file. Gives up, and
  // stops ffmpeg, as soon as a stop is requested (then returns false with an
  // empty error).
  bool Complete(std::string* error);

  // Stops ffmpeg at once and reaps it; what it wrote is left to the caller.
  void Abort() { process_.Abort(); }

  // Why Frame failed.
  const std::string& error() const { return process_.error(); }

  // Seconds spent converting frames, waiting for ffmpeg to take them, and
  // waiting for it to finish; and the processor time ffmpeg used.
  struct Timings {
    double convert = 0;
    double send = 0;
    double complete = 0;
    double ffmpeg_cpu = 0;
  };
  const Timings& timings() const { return timings_; }

 private:
  int width_, height_;
  const StopRequest& stop_;
  std::vector<std::uint8_t> rgb_;  // the last frame sent, kept to convert only changes
  FfmpegProcess process_;
  Timings timings_;
};

}  // namespace curveshow
