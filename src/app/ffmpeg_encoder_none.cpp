// Builds that cannot start ffmpeg (the Windows one: the encoder drives it
// through POSIX process spawning and pipes) have every other part of --record
// and fail at the one step they cannot take, before the show starts.
#include "app/ffmpeg_encoder.h"

namespace curveshow {

FfmpegEncoder::FfmpegEncoder(int width, int height) : width_(width), height_(height) {}

bool FfmpegEncoder::Start(const std::vector<std::string>&, int, std::string* error) {
  *error = "--record is not available in this build (it has no way to run ffmpeg); "
           "--png and --contact-sheet still make pictures";
  return false;
}

bool FfmpegEncoder::Frame(Canvas&) { return false; }

bool FfmpegEncoder::Finish(const volatile std::sig_atomic_t*, std::string*) { return false; }

void FfmpegEncoder::Abort() {}

}  // namespace curveshow
