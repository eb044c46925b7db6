#include "window/frame_pace.h"

#include <algorithm>
#include <cmath>

namespace curveshow {
namespace {

// A show behind its pace may owe what it can catch up in this long, running
// as fast as the machine goes; the rest is given up.
constexpr double kCatchUpSeconds = 1;
// Coming back from a hidden window, it may take this long.
constexpr double kCatchUpShownSeconds = 10;

}  // namespace

bool FramePace::ScreenDue(Clock::time_point now) {
  if (next_frame_ != Clock::time_point{} && now < next_frame_) return false;
  next_frame_ = now + period_;
  return true;
}

std::int64_t FramePace::DueBy(Clock::time_point when) const {
  return static_cast<std::int64_t>(std::floor(Seconds(when - origin_) * steps_per_second_)) - given_up_ - skipped_;
}

double FramePace::SecondsBehind(Clock::time_point now, std::int64_t done) const {
  return Seconds(now - origin_) - static_cast<double>(done + given_up_ + skipped_) / steps_per_second_;
}

// The frame before ran short of its steps: the machine went as fast as it
// could, and that frame says how fast that is, its presenting included.
void FramePace::GiveUpBeyondCatchUp(Clock::time_point now, std::int64_t done) {
  std::int64_t owed = DueBy(now) - done;
  if (owed <= 0) return;
  // Whole rounds of a show that plays forever are skipped at the round's
  // end, not run.
  if (round_steps_ > 0) {
    const double behind = static_cast<double>(owed) / steps_per_second_;
    owed = std::llround(std::fmod(behind, RoundSeconds()) * steps_per_second_);
  }
  // A frame that took longer than the catch-up itself may says nothing of
  // the machine: it was stopped meanwhile. The next frame will tell.
  const double seconds = Seconds(now - frame_start_);
  if (seconds <= 0 || seconds > kCatchUpSeconds) return;
  const double gained_per_second = static_cast<double>(done - frame_done_) / seconds - steps_per_second_;
  const double within = catching_up_ ? kCatchUpShownSeconds : kCatchUpSeconds;
  const auto kept = static_cast<std::int64_t>(std::max(gained_per_second, 0.0) * within);
  if (owed > kept) {
    given_up_ += owed - kept;
    catching_up_ = false;
  }
}

std::int64_t FramePace::BeginFrame(Clock::time_point now, std::int64_t done) {
  if (frame_start_ != Clock::time_point{}) {
    if (done < frame_target_) {
      GiveUpBeyondCatchUp(now, done);
    } else {
      catching_up_ = false;  // it has caught up
    }
  }
  next_frame_ = std::max(next_frame_ + period_, now);
  // Work until the next frame's time, or for half a frame when that has
  // already come (presenting alone took longer than a frame).
  deadline_ = std::max(next_frame_, now + period_ / 2);
  frame_start_ = now;
  frame_done_ = done;
  frame_target_ = DueBy(next_frame_);
  return std::max<std::int64_t>(frame_target_ - done, 0);
}

FramePace::Clock::time_point FramePace::Pause(Clock::time_point now, std::int64_t done, Clock::duration pause) {
  Clock::duration left = pause;
  if (paced()) {
    const double behind = std::clamp(SecondsBehind(now, done), 0.0, Seconds(pause));
    left -= std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(behind));
  }
  origin_ += pause;
  paused_ += pause;
  frame_start_ = {};
  return now + left;
}

void FramePace::RoundBegins(std::int64_t done) {
  round_done_ = done;
  round_paused_ = paused_;
}

// The rounds are alike: the same steps and pauses, each starting from an
// empty picture. Skipped rounds move the pace on by their steps and pauses.
void FramePace::RoundEnds(Clock::time_point now, std::int64_t done) {
  round_steps_ = done - round_done_;
  round_pauses_ = paused_ - round_paused_;
  if (paced() && round_steps_ > 0) {
    const auto rounds = static_cast<std::int64_t>(std::floor(SecondsBehind(now, done) / RoundSeconds()));
    if (rounds > 0) {
      skipped_ += rounds * round_steps_;
      origin_ += rounds * round_pauses_;
    }
  }
  RoundBegins(done);
}

}  // namespace curveshow
