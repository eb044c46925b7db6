// Builds that cannot start ffmpeg (Windows and the web: recording drives it
// through POSIX process spawning and pipes). Their parser refuses --record,
// so nothing starts one; a start says why it cannot.
#include "platform/ffmpeg_process.h"

#include "show/stop_request.h"

namespace curveshow {

struct FfmpegProcess::State {
  std::string error;
};

FfmpegProcess::FfmpegProcess() : state_(std::make_unique<State>()) {}

FfmpegProcess::~FfmpegProcess() = default;

bool FfmpegProcess::Start(const std::vector<std::string>&, std::FILE*, std::string* error) {
  *error = "this build has no way to run ffmpeg";
  return false;
}

bool FfmpegProcess::Send(const std::uint8_t*, std::size_t, const StopRequest&) { return false; }

bool FfmpegProcess::Complete(const StopRequest&, std::string*) { return false; }

void FfmpegProcess::Abort() {}

const std::string& FfmpegProcess::error() const { return state_->error; }

double FfmpegProcess::cpu_seconds() const { return 0; }

}  // namespace curveshow
