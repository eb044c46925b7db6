#include "app/outputs/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "platform/files.h"
#include "show/scenes.h"

namespace curveshow {
namespace {

// Nothing is shown before this, so runs that end sooner stay silent.
constexpr std::chrono::seconds kQuiet{1};
constexpr std::chrono::milliseconds kRedraw{200};
// How long a pace is measured before it is believed: work comes in bursts.
constexpr double kPaceSeconds = 2;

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

void ProgressBar::Update(int scene, std::int64_t done, Clock::time_point now, int columns) {
  if (now - start_ < kQuiet) return;
  if (drawn_ && now - last_draw_ < kRedraw && done < total_) return;
  const double since_last = drawn_ ? std::chrono::duration<double>(now - last_draw_).count() : 0;
  last_draw_ = now;

  constexpr int kBarWidth = 16;
  const double share = std::clamp(static_cast<double>(done) / static_cast<double>(total_), 0.0, 1.0);
  const int filled = static_cast<int>(share * kBarWidth);
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // The pace since the first line says how long the rest takes: the time
  // before it is mostly starting up, which would make a short run's first
  // figure minutes long. Until that pace is known, the pace from the start
  // once a tenth is done, else "?". The first frames and steps are cheap
  // ones, so the figure shown runs down with the clock and moves only a
  // quarter of the way to each new estimate.
  if (!drawn_) {
    first_time_ = now;
    first_done_ = done;
  }
  const double paced = std::chrono::duration<double>(now - first_time_).count();
  double estimate = -1;
  if (paced >= kPaceSeconds && done > first_done_) {
    estimate = paced * static_cast<double>(total_ - done) / static_cast<double>(done - first_done_);
  } else if (share >= 0.1) {
    estimate = elapsed * (1 - share) / share;
  }
  if (estimate >= 0) left_ = left_ < 0 ? estimate : std::max(left_ - since_last, 0.0) * 0.75 + estimate * 0.25;
  if (done >= total_) left_ = 0;
  // The scene as the user counts it: of the whole show, or of the range asked
  // for.
  char where[48];
  if (first_scene_ == 1 && last_scene_ == kSceneCount) {
    std::snprintf(where, sizeof where, "scene %2d/%d", scene, kSceneCount);
  } else {
    std::snprintf(where, sizeof where, "scene %d of %d-%d", scene, first_scene_, last_scene_);
  }
  std::string bar(kBarWidth + 2, '.');
  bar.front() = '[';
  bar.back() = ']';
  std::fill_n(bar.begin() + 1, filled, '#');
  char share_text[8], count[64];
  std::snprintf(share_text, sizeof share_text, "%3d%%", static_cast<int>(share * 100));
  std::snprintf(count, sizeof count, "%s %lld/%lld", unit_.c_str(), static_cast<long long>(done),
                static_cast<long long>(total_));
  const std::string elapsed_text = Duration(elapsed) + " elapsed";
  const std::string left_text = (left_ < 0 ? std::string("?") : Duration(left_)) + " left";
  // Where the terminal is too narrow for the whole line, what matters least
  // goes first: the work counted, the time gone, the bar, the time left.
  if (columns == kAskTerminal) columns = TerminalColumns(out_);
  const std::string head = std::string(where) + " " + bar + " " + share_text;
  const std::string bare = std::string(where) + " " + share_text;
  for (const std::string& line :
       {head + "  " + count + "  " + elapsed_text + "  " + left_text, head + "  " + elapsed_text + "  " + left_text,
        head + "  " + left_text, bare + "  " + left_text, bare}) {
    line_ = line;
    if (columns <= 0 || static_cast<int>(line.size()) < columns) break;
  }
  Draw(line_, columns);
  if (columns > 0 && static_cast<int>(line_.size()) >= columns) line_.resize(columns - 1);
}

void ProgressBar::Finishing(const std::string& what, int columns) {
  const Clock::time_point now = Clock::now();
  if (!drawn_ && now - start_ < kQuiet) return;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  Draw("the show is done in " + Duration(elapsed) + "; " + what,
       columns == kAskTerminal ? TerminalColumns(out_) : columns);
}

void ProgressBar::Clear() {
  if (!drawn_) return;
  std::fputs("\r\x1b[J", out_);
  std::fflush(out_);
  drawn_ = false;
}

void ProgressBar::Draw(std::string line, int columns) {
  // One column short of the width: a terminal that wraps as soon as the last
  // column is written would move the cursor off the line.
  if (columns > 0 && static_cast<int>(line.size()) >= columns) line.resize(columns - 1);
  // From the start of the line, erase all the last one took (the rows of a
  // terminal that has narrowed since included); then back to the start.
  std::fprintf(out_, "\r\x1b[J%s\r", line.c_str());
  std::fflush(out_);
  drawn_ = true;
}

}  // namespace curveshow
