// When the window's steps are due, and how many a frame may run. The steps
// keep the show's pace from its start, moved on by its pauses; a frame runs
// those due by the next frame's time, but never works much past that time,
// so input is handled every frame at any speed. What the machine cannot keep
// up with is owed only as far as it can catch up in about a second; the rest
// is given up, and the show goes on from where it stands.
#pragma once

#include <chrono>
#include <cstdint>

#include "show/pace.h"

namespace curveshow {

class FramePace {
 public:
  using Clock = std::chrono::steady_clock;

  // speed: multiple of the normal pace; 0 means no pace (steps run as fast
  // as the machine goes, and the screen is brought up to date once a frame).
  explicit FramePace(double speed) : steps_per_second_(speed * kStepsPerSecond) {}
  void set_period(Clock::duration period) { period_ = period; }
  Clock::duration period() const { return period_; }

  bool paced() const { return steps_per_second_ > 0; }
  bool started() const { return origin_ != Clock::time_point{}; }
  // Step 0 is due now, and so is the first frame.
  void Start(Clock::time_point now) {
    origin_ = now;
    next_frame_ = now;
  }
  Clock::time_point next_frame() const { return next_frame_; }
  // The show stood still (a pause, a hidden window): the next frame is now,
  // and the frame before says nothing of how fast the machine is.
  void Resume(Clock::time_point now) {
    next_frame_ = now;
    frame_start_ = {};
  }
  // Without a pace: whether the screen is due to be brought up to date, and
  // if so the next time it will be.
  bool ScreenDue(Clock::time_point now);

  // The frame's time has come with `done` steps run: gives up what cannot be
  // caught up and returns how many steps to run by the next frame's time.
  std::int64_t BeginFrame(Clock::time_point now, std::int64_t done);
  // Steps stop for this frame once the clock has passed this.
  Clock::time_point deadline() const { return deadline_; }

  // The show pauses after `done` steps: the pace moves on by the pause, and
  // the pause ends when its time has come. A show that is behind has already
  // spent some of it.
  Clock::time_point Pause(Clock::time_point now, std::int64_t done, Clock::duration pause);

  // The show stood still for that long and goes on now from where it
  // stopped: the pace moves on by that time, and nothing of it is owed.
  void Stood(Clock::time_point now, Clock::duration how_long) {
    origin_ += how_long;
    Resume(now);
  }

  // The window was hidden and is seen again: the steps of the time it was
  // hidden are run, at the machine's pace, rather than given up.
  void Shown() { catching_up_ = true; }

  // A show that plays forever starts afresh after `done` steps: from an
  // empty picture again. A whole round of the show that lies in the past
  // changes nothing on the screen, so it is skipped rather than run.
  void RoundBegins(std::int64_t done);
  void RoundEnds(Clock::time_point now, std::int64_t done);

  std::int64_t given_up() const { return given_up_; }

 private:
  double Seconds(Clock::duration d) const { return std::chrono::duration<double>(d).count(); }
  double RoundSeconds() const { return static_cast<double>(round_steps_) / steps_per_second_ + Seconds(round_pauses_); }
  // Steps due by that moment, and how far the show is behind after `done`.
  std::int64_t DueBy(Clock::time_point when) const;
  double SecondsBehind(Clock::time_point now, std::int64_t done) const;
  void GiveUpBeyondCatchUp(Clock::time_point now, std::int64_t done);

  double steps_per_second_;
  Clock::duration period_{};
  Clock::time_point origin_{};  // when step 0 was due; moves on by each pause
  Clock::time_point next_frame_{};
  Clock::time_point deadline_{};
  std::int64_t given_up_ = 0;
  // The frame being run: when it began, the steps run by then, and the
  // steps due by its end.
  Clock::time_point frame_start_{};
  std::int64_t frame_done_ = 0;
  std::int64_t frame_target_ = 0;
  bool catching_up_ = false;
  // A show that plays forever: where its present round began, how long
  // the last whole round was (no steps: not known yet), and the steps of
  // the rounds skipped.
  std::int64_t round_done_ = 0;
  Clock::duration round_paused_{};
  std::int64_t round_steps_ = 0;
  Clock::duration round_pauses_{};
  std::int64_t skipped_ = 0;
  Clock::duration paused_{};  // every pause so far
};

}  // namespace curveshow
