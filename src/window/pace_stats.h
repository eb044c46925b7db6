// How well the window kept its pace: frames and how long each took, kept as
// a histogram of fixed size, so that a show left running for days (a
// screensaver overnight) holds no more than one that ran a minute.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace curveshow {

struct PaceStats {
  std::int64_t steps = 0;
  std::int64_t given_up = 0;  // steps the pace no longer waited for: the machine could not keep up
  std::int64_t frames = 0;
  std::chrono::steady_clock::time_point first_frame{};  // when the first frame went on the screen
  double frame_ms_p50 = 0;
  double frame_ms_p99 = 0;
  double frame_ms_max = 0;
  double hidden_s = 0;  // seconds nobody could see the window
  // The show stood still: how often, and for how many seconds for each
  // reason (PauseReason's order).
  std::int64_t pauses = 0;
  std::array<double, 3> paused_s{};
};

// Why the show stands still (or, covered, some of its panes do).
enum class PauseReason { kBattery, kPowerSaver, kCovered };

// The pauses: each begins with a reason and lasts until the reason changes
// or there is none.
class PauseRecord {
 public:
  using Clock = std::chrono::steady_clock;

  // From `now` on, the show stands still for that reason, or plays.
  void Note(Clock::time_point now, std::optional<PauseReason> why);
  // Adds the pauses to the summary, the one still going on counted to `now`.
  void AddTo(PaceStats* stats, Clock::time_point now) const;

 private:
  std::optional<PauseReason> why_;
  Clock::time_point since_{};
  std::int64_t count_ = 0;
  std::array<Clock::duration, 3> total_{};
};

class PaceRecord {
 public:
  using Clock = std::chrono::steady_clock;

  PaceRecord();

  // A frame was put on the screen at that moment.
  void Frame(Clock::time_point now);
  // What comes next is not a slow frame (the show paused).
  void Break() { last_ = {}; }
  // The window could not be seen for that long; the frame after is not slow.
  void Hidden(Clock::duration how_long) {
    hidden_ += how_long;
    Break();
  }

  PaceStats Summary(std::int64_t steps) const;

 private:
  // Frame times to the nearest 10 us up to 100 ms, then to the nearest
  // millisecond up to 10 s; longer ones count as 10 s, the longest is kept
  // exactly.
  static constexpr int kFineBins = 10000;
  static constexpr int kCoarseBins = 9900;
  static int BinOf(double ms);
  static double MillisecondsOf(int bin);

  std::vector<std::uint32_t> bins_;
  std::int64_t frames_ = 0;  // every frame, the first included
  Clock::time_point first_frame_{};
  double max_ms_ = 0;
  Clock::time_point last_{};
  Clock::duration hidden_{};
};

}  // namespace curveshow
