// Builds that cannot start ffmpeg (the Windows one: recording drives it
// through POSIX process spawning and pipes) have every other part of
// --record and fail at the one step they cannot take, before the show starts.
#include "platform/ffmpeg_process.h"

#include "show/stop_request.h"

namespace curveshow {

struct FfmpegProcess::State {
  std::string error;
};

FfmpegProcess::FfmpegProcess() : state_(std::make_unique<State>()) {}

FfmpegProcess::~FfmpegProcess() = default;

bool FfmpegProcess::Start(const std::vector<std::string>&, std::FILE*, std::string* error) {
  *error =
      "--record is not available in this build (it has no way to run ffmpeg); "
      "--png and --contact-sheet still make pictures";
  return false;
}

bool FfmpegProcess::Send(const std::uint8_t*, std::size_t, const StopRequest&) { return false; }

bool FfmpegProcess::Complete(const StopRequest&, std::string*) { return false; }

void FfmpegProcess::Abort() {}

const std::string& FfmpegProcess::error() const { return state_->error; }

double FfmpegProcess::cpu_seconds() const { return 0; }

}  // namespace curveshow
