/*
 * Keeps one status line on out_ and rewrites it in place with a carriage return and an
 * erase-to-end-of-line escape. Update throttles how often the line is redrawn, Finishing replaces
 * it with a closing note, and Clear removes it. drawn_ records whether a line is on the terminal,
 * so Clear does nothing before the first Draw.
 */
#include "app/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "show/scenes.h"

namespace curveshow {

// The total is at least 1, so the share done never divides by zero.
ProgressBar::ProgressBar(std::FILE* out, std::int64_t total_frames)
    : out_(out), total_frames_(std::max<std::int64_t>(total_frames, 1)) {}

std::string ProgressBar::Duration(double seconds) {
  const long long whole = std::llround(std::max(seconds, 0.0));
  char text[32];
  if (whole >= 3600) {
    // For example, 3725 seconds gives 3725/3600 = 1, 3725/60%60 = 2 and 3725%60 = 5, so "1:02:05".
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

void ProgressBar::Update(int scene, std::int64_t frames) {
  const Clock::time_point now = Clock::now();
  // A redraw within 200 ms of the last one is skipped, unless frames has reached the total, so the
  // final count always shows.
  if (drawn_ && now - last_draw_ < std::chrono::milliseconds(200) && frames < total_frames_) return;
  last_draw_ = now;

  constexpr int kBarWidth = 16;
  const double done = std::clamp(static_cast<double>(frames) / static_cast<double>(total_frames_), 0.0, 1.0);
  // For example, a share of 0.5 fills 8 of the 16 cells.
  const int filled = static_cast<int>(done * kBarWidth);
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // Time left scales elapsed time by the share still to do: 30 s at 25% gives 30 * 0.75 / 0.25 =
  // 90 s, "1:30". With no frames yet it shows "?", which also keeps done from being a zero
  // divisor.
  const std::string left = frames > 0 ? Duration(elapsed * (1 - done) / done) : "?";
  char line[160];
  std::snprintf(line, sizeof line, "scene %2d/%d [%s%s] %3d%%  frame %lld/%lld  %s elapsed  %s left", scene,
                kSceneCount, std::string(filled, '#').c_str(), std::string(kBarWidth - filled, '.').c_str(),
                static_cast<int>(done * 100), static_cast<long long>(frames), static_cast<long long>(total_frames_),
                Duration(elapsed).c_str(), left.c_str());
  Draw(line);
}

void ProgressBar::Finishing() {
  const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
  Draw("all " + std::to_string(total_frames_) + " frames made in " + Duration(elapsed) +
       "; ffmpeg is completing the file");
}

void ProgressBar::Clear() {
  if (!drawn_) return;
  std::fputs("\r\x1b[K", out_);
  std::fflush(out_);
  drawn_ = false;
}

void ProgressBar::Draw(const std::string& line) {
  // Back to the start of the line, and erase whatever the last one left.
  std::fprintf(out_, "\r%s\x1b[K", line.c_str());
  std::fflush(out_);
  drawn_ = true;
}

}  // namespace curveshow
