#include "show/pace.h"

#include <cmath>

namespace curveshow {
namespace {

__extension__ typedef __int128 Wide;  // products of frame counts, rates and paces

}  // namespace

SceneLength LengthOf(const Scene& scene) {
  SceneLength length;
  for (const Action& action : scene.before) {
    if (action.kind == Action::Kind::kPause) length.pause_ms += action.milliseconds;
  }
  // The same single-precision loop the show runs: t does not advance by
  // exactly the step, so only running it gives the count.
  const SceneLoop& loop = scene.loop;
  for (float t = loop.start; loop.step >= 0 ? t <= loop.end : t >= loop.end; t = t + loop.step) {
    ++length.steps;
  }
  return length;
}

SceneLength LengthOf(int first_scene, int last_scene) {
  SceneLength total;
  const auto scenes = ShowScenes();
  for (int scene = first_scene; scene <= last_scene; ++scene) {
    const SceneLength length = LengthOf(scenes[scene - 1]);
    total.steps += length.steps;
    total.pause_ms += length.pause_ms;
  }
  return total;
}

FrameClock::FrameClock(double speed, int frame_rate)
    : steps_per_ks_(std::llround(speed * kStepsPerSecond * 1000)), frame_rate_(frame_rate) {
  Update();
}

void FrameClock::Pause(int milliseconds) {
  pause_ms_ += milliseconds;
  Update();
}

double FrameClock::seconds() const {
  return static_cast<double>(steps_) * 1000 / static_cast<double>(steps_per_ks_) +
         static_cast<double>(pause_ms_) / 1000;
}

// The present moment is T = 1000 * steps / pace + pause / 1000 seconds, pace in
// steps per 1000 s; the frames before it are k = 0 .. ceil(T * rate) - 1.
void FrameClock::Update() {
  const Wide pace = steps_per_ks_;
  const Wide rate = frame_rate_;
  const Wide num = rate * (Wide{1000000} * steps_ + Wide{pause_ms_} * pace);
  const Wide den = Wide{1000} * pace;
  frames_before_ = static_cast<std::int64_t>((num + den - 1) / den);
  // One more frame lies before the moment once rate * (1e6 * steps + pause * pace)
  // exceeds frames_before * 1000 * pace; solve that for the step count.
  const Wide rest = Wide{frames_before_} * den - rate * Wide{pause_ms_} * pace;
  next_change_ = static_cast<std::int64_t>(rest / (rate * Wide{1000000})) + 1;
}

}  // namespace curveshow
