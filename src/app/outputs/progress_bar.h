// A one-line progress bar for long headless runs, redrawn in place on a
// terminal: the scene, the share done, the work counted (frames of a
// recording, or the show's steps), time gone and time left. It shows itself
// only once a run has taken more than a second, so quick runs say nothing.
// The line fits the terminal's width as it is at each redraw, leaving out
// what matters least where it is narrow, and the cursor waits at its start:
// a terminal that narrows and wraps the line (as most do) keeps the cursor
// there, so the next redraw erases every row the old line took.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "render/surface_filter.h"

namespace curveshow {

class ProgressBar {
 public:
  using Clock = std::chrono::steady_clock;

  // total units of work, named by unit ("frame", "step"), over scenes first
  // to last.
  ProgressBar(std::FILE* out, std::int64_t total, const char* unit, int first_scene, int last_scene,
              Clock::time_point start = Clock::now());

  // The terminal's width is asked at each redraw unless given.
  static constexpr int kAskTerminal = -1;

  // Redraws at most a few times a second, so it may be called every frame.
  void Update(int scene, std::int64_t done) { Update(scene, done, Clock::now()); }
  void Update(int scene, std::int64_t done, Clock::time_point now, int columns = kAskTerminal);
  // Says that the show is done and what is being completed, once the run has
  // taken more than a second.
  void Finishing(const std::string& what, int columns = kAskTerminal);
  // Erases the line, leaving the terminal as it was.
  void Clear();

  // The line Update drew last (empty if none), as it fitted the terminal,
  // and the time left it showed.
  const std::string& line() const { return line_; }
  double seconds_left() const { return left_; }

  // "m:ss", or "h:mm:ss" from an hour on.
  static std::string Duration(double seconds);

 private:
  // Draws the line cut to fit in columns (0: as it is).
  void Draw(std::string line, int columns);

  std::FILE* out_;
  std::int64_t total_;
  std::string unit_;
  int first_scene_, last_scene_;
  Clock::time_point start_;
  Clock::time_point last_draw_{};
  double left_ = -1;  // the time left last shown; below 0 before any estimate
  // The first line's time and count: the pace is measured from there, past
  // the start-up (ffmpeg starting, the first pictures' memory).
  Clock::time_point first_time_{};
  std::int64_t first_done_ = 0;
  std::string line_;
  bool drawn_ = false;
};

// Counts the show's loop steps on their way through, for a run whose work is
// the show itself rather than a recording's frames.
class StepCounter final : public SurfaceFilter {
 public:
  StepCounter(Surface& inner, ProgressBar& bar) : SurfaceFilter(inner), bar_(bar) {}

  bool DoEvents() override {
    // A clock reading every step would cost more than the bar is worth.
    if ((++steps_ & 1023) == 0) bar_.Update(scene_, steps_);
    return inner().DoEvents();
  }
  void SceneStarting(int scene) override {
    scene_ = scene;
    bar_.Update(scene_, steps_);
    inner().SceneStarting(scene);
  }

  std::int64_t steps() const { return steps_; }

 private:
  ProgressBar& bar_;
  int scene_ = 0;
  std::int64_t steps_ = 0;
};

}  // namespace curveshow
