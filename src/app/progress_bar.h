// A one-line progress bar for long recordings, redrawn in place on a
// terminal: the scene, the share done, frames, time gone and time left.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace curveshow {

class ProgressBar {
 public:
  ProgressBar(std::FILE* out, std::int64_t total_frames);

  // Redraws at most a few times a second, so it may be called every frame.
  void Update(int scene, std::int64_t frames);
  // Says that the show is done and the encoder is completing the file.
  void Finishing();
  // Erases the line, leaving the terminal as it was.
  void Clear();

  // "m:ss", or "h:mm:ss" from an hour on.
  static std::string Duration(double seconds);

 private:
  using Clock = std::chrono::steady_clock;
  void Draw(const std::string& line);

  std::FILE* out_;
  std::int64_t total_frames_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_draw_{};
  bool drawn_ = false;
};

}  // namespace curveshow
