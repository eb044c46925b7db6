// The ffmpeg program as a child process: started directly from an argument
// list (no shell), fed bytes through a pipe on its standard input, writing
// its output to a file handed to it as its descriptor 3.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "show/stop_request.h"

namespace curveshow {

class FfmpegProcess {
 public:
  FfmpegProcess();
  ~FfmpegProcess();  // stops ffmpeg if it still runs
  FfmpegProcess(const FfmpegProcess&) = delete;
  FfmpegProcess& operator=(const FfmpegProcess&) = delete;

  // Starts arguments[0] (looked up on PATH unless it names a path), in its
  // own process group so that a Ctrl-C at the terminal reaches only us.
  bool Start(const std::vector<std::string>& arguments, std::FILE* output, std::string* error);

  // Sends bytes to ffmpeg's standard input. Returns false once ffmpeg has
  // gone, or has taken nothing for kStallSeconds (it is then stopped); error()
  // then says why. Gives up at once, with an empty error(), when
  // a stop is requested.
  bool Send(const std::uint8_t* data, std::size_t size, const StopRequest& stop);
  static constexpr int kStallSeconds = 10;

  // Ends the input and waits for ffmpeg to complete the file. Gives up, and
  // stops ffmpeg, as soon as a stop is requested (then returns false with an
  // empty error).
  bool Complete(const StopRequest& stop, std::string* error);

  // Stops ffmpeg at once and reaps it; what it wrote is left to the caller.
  void Abort();

  const std::string& error() const;
  // The processor time ffmpeg used, once it has finished.
  double cpu_seconds() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace curveshow
