#include "show/pace.h"

#include <cmath>

#include "show/mul_div.h"

namespace curveshow {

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
// steps per 1000 s; the frames before it are k = 0 .. ceil(T * rate) - 1. The
// products outgrow 64 bits at fast paces, hence MulAddDivide.
void FrameClock::Update() {
  const auto pace = static_cast<std::uint64_t>(steps_per_ks_);
  const auto rate = static_cast<std::uint64_t>(frame_rate_);
  const auto pause = static_cast<std::uint64_t>(pause_ms_);
  // T * rate = whole + (1000 * part + rate * pause * pace) / (1000 * pace),
  // where 1000 * rate * steps = whole * pace + part.
  const QuotientRemainder by_steps = MulAddDivide(1000 * rate, static_cast<std::uint64_t>(steps_), 0, pace);
  const std::uint64_t den = 1000 * pace;
  const std::uint64_t rest = MulAddDivide(rate * pause, pace, 1000 * by_steps.remainder + den - 1, den).quotient;
  frames_before_ = static_cast<std::int64_t>(by_steps.quotient + rest);
  // One more frame lies before the moment once rate * (1e6 * steps + pause * pace)
  // exceeds frames_before * 1000 * pace, that is once rate * 1e6 * steps exceeds
  // pace * (1000 * frames_before - rate * pause); solve that for the step count.
  const std::uint64_t ahead = 1000 * static_cast<std::uint64_t>(frames_before_) - rate * pause;
  next_change_ = static_cast<std::int64_t>(MulAddDivide(pace, ahead, 0, 1000000 * rate).quotient) + 1;
}

}  // namespace curveshow
