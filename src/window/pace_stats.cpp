/*
 * Bins the gaps between frames into a fixed histogram and totals the time the show stood still for
 * each reason, then turns both into PaceStats. PaceRecord::Frame times a gap only when last_ is
 * set, so Break and Hidden keep pauses out of the timings. Summary reads percentiles by walking
 * the bins cumulatively.
 */
#include "window/pace_stats.h"

#include <algorithm>
#include <cmath>

namespace curveshow {
namespace {

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

PaceRecord::PaceRecord() : bins_(kFineBins + kCoarseBins, 0) {}

int PaceRecord::BinOf(double ms) {
  // Fine bins are 10 us wide: 2.345 ms goes to bin 234; negative gaps go to bin 0.
  if (ms < 100) return static_cast<int>(std::max(ms, 0.0) * 100);
  // 150.7 ms goes to bin 10050; gaps of 10 s or more all land in the last bin.
  return kFineBins + std::min(static_cast<int>(ms - 100), kCoarseBins - 1);
}

double PaceRecord::MillisecondsOf(int bin) {
  // The bin's midpoint: bin 234 gives 2.345 ms.
  if (bin < kFineBins) return (bin + 0.5) / 100;
  return 100 + (bin - kFineBins) + 0.5;
}

void PaceRecord::Frame(Clock::time_point now) {
  if (frames_++ == 0) {
    first_frame_ = now;
  } else if (last_ != Clock::time_point{}) {
    const double ms = Milliseconds(now - last_);
    ++bins_[static_cast<std::size_t>(BinOf(ms))];
    max_ms_ = std::max(max_ms_, ms);
  }
  last_ = now;
}

PaceStats PaceRecord::Summary(std::int64_t steps) const {
  PaceStats stats;
  stats.steps = steps;
  stats.frames = frames_;
  stats.first_frame = first_frame_;
  stats.hidden_s = std::chrono::duration<double>(hidden_).count();
  std::uint64_t timed = 0;
  for (std::uint32_t count : bins_) timed += count;
  if (timed == 0) return stats;
  // The frame time below which a share q of the timed frames lie.
  const auto at = [&](double q) {
    // With 101 timed frames, p99 gives rank 99.
    const auto rank = static_cast<std::uint64_t>(q * static_cast<double>(timed - 1));
    std::uint64_t seen = 0;
    for (std::size_t bin = 0; bin < bins_.size(); ++bin) {
      seen += bins_[bin];
      // A bin's midpoint can exceed the longest gap actually seen, so it is capped there.
      if (seen > rank) return std::min(MillisecondsOf(static_cast<int>(bin)), max_ms_);
    }
    return max_ms_;
  };
  stats.frame_ms_p50 = at(0.5);
  stats.frame_ms_p99 = at(0.99);
  stats.frame_ms_max = max_ms_;
  return stats;
}

void PauseRecord::Note(Clock::time_point now, std::optional<PauseReason> why) {
  if (why == why_) return;
  if (why_) total_[static_cast<std::size_t>(*why_)] += now - since_;
  if (why) ++count_;
  why_ = why;
  since_ = now;
}

void PauseRecord::AddTo(PaceStats* stats, Clock::time_point now) const {
  stats->pauses += count_;
  for (std::size_t i = 0; i < total_.size(); ++i) {
    Clock::duration d = total_[i];
    // The pause still going on counts up to now.
    if (why_ && static_cast<std::size_t>(*why_) == i && now > since_) d += now - since_;
    stats->paused_s[i] += std::chrono::duration<double>(d).count();
  }
}

}  // namespace curveshow
