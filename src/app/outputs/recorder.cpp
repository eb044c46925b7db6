/*
 * Runs a video recording. Recording opens the output file and starts ffmpeg writing through the
 * file's descriptor, then Watch puts a Recorder into the show's surface chain. The Recorder turns
 * steps and pauses into clock time and hands the encoder one frame per slot passed, from the first
 * scene's start to the last scene's end or a fault. Complete, Commit and Discard then finish,
 * place or drop the file, and a recording without frames leaves none.
 */
#include "app/outputs/recorder.h"

#include <cstdlib>

#include "app/cli/video_format.h"

namespace curveshow {
namespace {

// ffmpeg writes through our descriptor of the file; it knows it by that name.
constexpr char kFfmpegOutput[] = "file:/dev/fd/3";

// What ffmpeg says, with the user's name for the file in place of ours.
std::string InUserTerms(std::string message, const std::string& path) {
  const auto at = message.find(kFfmpegOutput);
  // The size of the array counts its terminating null, hence the minus one. Only the first
  // occurrence is replaced.
  if (at != std::string::npos) message.replace(at, sizeof kFfmpegOutput - 1, "'" + path + "'");
  return message;
}

}  // namespace

Recorder::Recorder(Surface& inner, Canvas& canvas, FrameSink& sink, const FrameClock& clock, int first_scene,
                   int last_scene, ProgressBar* progress)
    : SurfaceFilter(inner),
      canvas_(canvas),
      sink_(sink),
      clock_(clock),
      first_scene_(first_scene),
      last_scene_(last_scene),
      progress_(progress) {}

bool Recorder::DoEvents() {
  if (failed_ || !inner().DoEvents()) return false;
  if (recording_) {
    // This step's drawing belongs to the end of its slot; every frame before
    // that moment shows the picture as it stands now.
    clock_.Advance(1);
    TakeFramesUpTo(clock_.frames_before());
  }
  return !failed_;
}

void Recorder::Sleep(int milliseconds) {
  if (recording_) {
    clock_.Pause(milliseconds);
    TakeFramesUpTo(clock_.frames_before());
  }
  inner().Sleep(milliseconds);
}

void Recorder::SceneStarting(int scene) {
  scene_ = scene;
  // Only the first scene starts recording, so scenes before it run without frames. A later scene
  // never turns it back on.
  if (scene == first_scene_) recording_ = true;
  inner().SceneStarting(scene);
}

void Recorder::SceneFinished(int scene) {
  if (recording_ && scene == last_scene_) {
    // Takes every frame left up to the clock's end, each showing the picture as the last loop left
    // it.
    TakeFramesUpTo(clock_.frames_to_end());
    recording_ = false;
  }
  inner().SceneFinished(scene);
}

void Recorder::ShowFaulted(FaultKind kind) {
  if (recording_) {
    TakeFramesUpTo(clock_.frames_to_end());
    recording_ = false;
  }
  inner().ShowFaulted(kind);
}

void Recorder::TakeFramesUpTo(std::int64_t count) {
  // With 5 frames taken and count 8, frames 5, 6 and 7 each show the same canvas, and the bar is
  // updated once for the batch. A failed sink takes nothing more.
  if (frames_ >= count || failed_) return;
  while (frames_ < count) {
    if (!sink_.Frame(canvas_)) {
      failed_ = true;
      return;
    }
    ++frames_;
  }
  if (progress_) progress_->Update(scene_, frames_);
}

Recording::Recording(const OutputContext& context, std::string path)
    : options_(context.options),
      path_(std::move(path)),
      size_(context.size),
      stop_(context.stop),
      progress_(context.progress),
      file_(stop_) {}

bool Recording::Open(std::string* error) {
  start_ = std::chrono::steady_clock::now();
  if (!file_.Open(path_, error)) return false;
  // A non-empty CURVESHOW_FFMPEG names the encoder program; otherwise plain ffmpeg is run.
  const char* program = std::getenv("CURVESHOW_FFMPEG");
  const auto format = VideoFormatOf(path_);
  // ffmpeg writes through our own descriptor of the temporary file: it
  // opens /dev/fd/3 afresh (seekable, as MP4 needs), under a name that has
  // no extension, hence the explicit format.
  encoder_ = std::make_unique<FfmpegEncoder>(size_.width, size_.height, stop_);
  return encoder_->Start(program && *program ? program : "ffmpeg", *format, options_.frame_rate, kFfmpegOutput,
                         file_.stream(), error);
}

Surface& Recording::Watch(Surface& inner, Canvas* canvas) {
  recorder_.emplace(inner, *canvas, *encoder_, FrameClock(options_.speed, options_.frame_rate), options_.from_scene,
                    options_.until_scene, progress_);
  return *recorder_;
}

std::optional<std::string> Recording::failure() const {
  if (recorder_ && recorder_->failed()) {
    return InUserTerms(encoder_->error(), path_);
  }
  return std::nullopt;
}

bool Recording::Complete(std::string* error) {
  // A show that faulted before the first scene yields no frames: the file is dropped and success
  // reported, so no empty video is left.
  if (frames() == 0) {
    Discard();
    return true;
  }
  if (progress_) progress_->Finishing("ffmpeg is completing the file");
  // ffmpeg must finish before the file is flushed and checked; when ffmpeg fails, the
  // short-circuit skips the file.
  const bool completed = encoder_->Complete(error) && file_.Complete(error);
  *error = InUserTerms(*error, path_);
  seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  return completed;
}

bool Recording::Commit(std::string* error) { return frames() == 0 || file_.Commit(error); }

void Recording::Discard() {
  if (encoder_) encoder_->Abort();
  file_.Discard();
}

void Recording::PrintStats(std::FILE* out) const {
  if (frames() == 0) return;
  const FfmpegEncoder::Timings& t = encoder_->timings();
  // The show's own time is what remains of the wall time after conversion, sending and completing.
  const double show = seconds_ - t.convert - t.send - t.complete;
  std::fprintf(out,
               "recording: %lld frames of %dx%d at %d a second in %.2f s: the show %.2f s, frame conversion "
               "%.2f s, waiting for ffmpeg %.2f s (taking frames %.2f s, completing the file %.2f s); "
               "ffmpeg used %.2f s of processor time\n",
               static_cast<long long>(frames()), size_.width, size_.height, options_.frame_rate, seconds_, show,
               t.convert, t.send + t.complete, t.send, t.complete, t.ffmpeg_cpu);
}

}  // namespace curveshow
