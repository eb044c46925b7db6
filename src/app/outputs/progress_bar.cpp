#include "app/outputs/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "show/scenes.h"

namespace curveshow {
namespace {

// Nothing is shown before this, so runs that end sooner stay silent.
constexpr std::chrono::seconds kQuiet{1};
constexpr std::chrono::milliseconds kRedraw{200};

}  // namespace

ProgressBar::ProgressBar(std::FILE* out, std::int64_t total, const char* unit, int first_scene, int last_scene,
                         Clock::time_point start)
    : out_(out),
      total_(std::max<std::int64_t>(total, 1)),
      unit_(unit),
      first_scene_(first_scene),
      last_scene_(last_scene),
      start_(start) {}

std::string ProgressBar::Duration(double seconds) {
  const long long whole = std::llround(std::max(seconds, 0.0));
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

void ProgressBar::Update(int scene, std::int64_t done, Clock::time_point now) {
  if (now - start_ < kQuiet) return;
  if (drawn_ && now - last_draw_ < kRedraw && done < total_) return;
  const double since_last = drawn_ ? std::chrono::duration<double>(now - last_draw_).count() : 0;
  last_draw_ = now;

  constexpr int kBarWidth = 16;
  const double share = std::clamp(static_cast<double>(done) / static_cast<double>(total_), 0.0, 1.0);
  const int filled = static_cast<int>(share * kBarWidth);
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // The average pace so far says how long the rest takes; the first frames
  // and steps are cheap ones, so the figure shown runs down with the clock
  // and moves only a quarter of the way to each new estimate.
  if (done > 0) {
    const double estimate = elapsed * (1 - share) / share;
    left_ = left_ < 0 ? estimate : std::max(left_ - since_last, 0.0) * 0.75 + estimate * 0.25;
    if (done >= total_) left_ = 0;
  }
  // The scene as the user counts it: of the whole show, or of the range asked
  // for.
  char where[48];
  if (first_scene_ == 1 && last_scene_ == kSceneCount) {
    std::snprintf(where, sizeof where, "scene %2d/%d", scene, kSceneCount);
  } else {
    std::snprintf(where, sizeof where, "scene %d of %d-%d", scene, first_scene_, last_scene_);
  }
  char line[200];
  std::snprintf(line, sizeof line, "%s [%s%s] %3d%%  %s %lld/%lld  %s elapsed  %s left", where,
                std::string(filled, '#').c_str(), std::string(kBarWidth - filled, '.').c_str(),
                static_cast<int>(share * 100), unit_.c_str(), static_cast<long long>(done),
                static_cast<long long>(total_), Duration(elapsed).c_str(), left_ < 0 ? "?" : Duration(left_).c_str());
  line_ = line;
  Draw(line_);
}

void ProgressBar::Finishing(const std::string& what) {
  const Clock::time_point now = Clock::now();
  if (!drawn_ && now - start_ < kQuiet) return;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  Draw("the show is done in " + Duration(elapsed) + "; " + what);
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
