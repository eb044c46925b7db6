// The show's own clock, for recordings: loop steps at the pace the window
// plays them, and the show's pauses at their full length.
#pragma once

#include <cstdint>

#include "show/scenes.h"

namespace curveshow {

// The window's pace at --speed 1.
inline constexpr double kStepsPerSecond = 50000;

// How long a scene lasts when it plays: its loop's steps and the pauses it
// takes before the loop. The count does not depend on the drawing size.
struct SceneLength {
  std::int64_t steps = 0;
  int pause_ms = 0;
};
SceneLength LengthOf(const Scene& scene);

// Scenes first to last together.
SceneLength LengthOf(int first_scene, int last_scene);

// Frame k of a recording belongs to the moment k / frame_rate after its start
// and shows every change made up to that moment. The clock is moved by loop
// steps (each one 1 / pace long, its drawing made at the end of it) and by
// pauses, and says how many frames lie wholly before the present moment: those
// can no longer change and may be written out.
class FrameClock {
 public:
  // speed > 0 multiplies kStepsPerSecond; frame_rate > 0 frames a second.
  FrameClock(double speed, int frame_rate);

  // Moves the clock on; cheap enough to call once per loop step.
  void Advance(std::int64_t steps) {
    steps_ += steps;
    if (steps_ >= next_change_) Update();
  }
  void Pause(int milliseconds);

  // Frames whose moment lies before the present one.
  std::int64_t frames_before() const { return frames_before_; }
  // Frames in a recording that ends at the present moment: every frame
  // before it and one more that shows the picture as it now stands.
  std::int64_t frames_to_end() const { return frames_before_ + 1; }
  double seconds() const;
  int frame_rate() const { return frame_rate_; }

 private:
  void Update();

  // The pace in steps per 1000 seconds, so every moment is an exact fraction.
  std::int64_t steps_per_ks_;
  int frame_rate_;
  std::int64_t steps_ = 0;
  std::int64_t pause_ms_ = 0;
  std::int64_t frames_before_ = 0;
  std::int64_t next_change_ = 0;  // the step count at which frames_before_ grows
};

}  // namespace curveshow
