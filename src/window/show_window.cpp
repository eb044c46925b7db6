#include "window/show_window.h"

#include <algorithm>
#include <cmath>

namespace curveshow {
namespace {

// Steps run between two looks at the clock when there is no pace to keep.
constexpr std::int64_t kUnpacedChunk = 4096;

// When the process started, as near as we can tell: first use of this file.
const std::chrono::steady_clock::time_point g_process_start = std::chrono::steady_clock::now();

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

FrmMain::FrmMain(WindowBackend& backend, WindowSettings settings, double speed)
    : backend_(backend), settings_(settings), steps_per_second_(speed * kStepsPerSecond) {}

bool FrmMain::Create(std::string* error) {
  if (!backend_.Create(settings_, error)) return false;
  const double hz = backend_.RefreshRate();
  frame_period_ = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / (hz >= 20 && hz <= 500 ? hz : 60.0)));
  return true;
}

ShowOutcome FrmMain::Load(Surface* drawn_through, int last_scene) {
  backend_.ShowPointer(false);
  backend_.Show();
  backend_.DrawingSize(&width_, &height_);
  canvas_ = std::make_unique<Canvas>(width_, height_);  // black, the background
  dirty_ = std::make_unique<DirtyTiles>(width_, height_);
  return PlayCurves(drawn_through ? *drawn_through : *this, last_scene);
}

void FrmMain::Unload() {
  backend_.ShowPointer(true);
  ended_ = true;  // the pump returns false: no further statement of the show runs
}

void FrmMain::Cls() {
  canvas_->Fill(kBlack);
  dirty_->MarkAll();
}

void FrmMain::Line(int x0, int y0, int x1, int y1, Colour colour) {
  canvas_->Line(x0, y0, x1, y1, colour);
  dirty_->Mark(x0, y0, x1, y1);
}

void FrmMain::SetPixel(int x, int y, Colour colour) {
  canvas_->SetPixel(x, y, colour);
  dirty_->MarkPixel(x, y);
}

std::int64_t FrmMain::StepsDueBy(Clock::time_point when) const {
  const double seconds = std::chrono::duration<double>(when - pace_origin_).count();
  return static_cast<std::int64_t>(std::floor(seconds * steps_per_second_));
}

// Called when the steps of the current frame are done: puts them on the
// screen, waits for the next frame, runs the handlers of whatever arrived
// meanwhile and hands out the steps due by the frame after.
bool FrmMain::FrameBoundary() {
  if (ended_) return false;
  const std::int64_t done = steps_ - 1;  // this step has not run yet

  if (steps_per_second_ == 0) {
    const Clock::time_point now = backend_.Now();
    if (first_frame_ms_ >= 0 && now < next_frame_) {
      steps_until_frame_ = kUnpacedChunk;
      return true;
    }
    Present();
    next_frame_ = now + frame_period_;
    HandleEvents();
    steps_until_frame_ = kUnpacedChunk;
    return !ended_;
  }

  for (;;) {
    Present();
    Clock::time_point now = backend_.Now();
    if (pace_origin_ == Clock::time_point{}) {
      pace_origin_ = now;
      next_frame_ = now;
    }
    if (now < next_frame_) {
      backend_.Block(next_frame_ - now);
      now = backend_.Now();
    }
    // Fall behind by more than a frame (a busy machine) and the pace gives
    // up the lost time rather than rushing to catch it up.
    next_frame_ = std::max(next_frame_ + frame_period_, now);
    HandleEvents();
    if (ended_) return false;
    const std::int64_t due = StepsDueBy(next_frame_) - done;
    if (due > 0) {
      steps_until_frame_ = due;
      return true;
    }
  }
}

void FrmMain::Present() {
  const Clock::time_point now = backend_.Now();
  dirty_rects_.clear();
  dirty_->Take(&dirty_rects_);
  if (!dirty_rects_.empty()) backend_.Present(*canvas_, dirty_rects_);
  RecordFrame(now);
}

void FrmMain::RecordFrame(Clock::time_point now) {
  if (first_frame_ms_ < 0) {
    first_frame_ms_ = Milliseconds(now - g_process_start);
  } else if (last_present_ != Clock::time_point{}) {
    frame_ms_.push_back(static_cast<float>(Milliseconds(now - last_present_)));
  }
  last_present_ = now;
}

void FrmMain::HandleEvents() {
  events_.clear();
  backend_.PollEvents(&events_);
  for (WindowEvent event : events_) {
    if (ended_) return;
    switch (event) {
      case WindowEvent::kClick: Click(); break;
      case WindowEvent::kKeyPress: KeyPress(); break;
      case WindowEvent::kClose: Unload(); break;
      case WindowEvent::kExposed: {
        const DirtyRect whole{0, 0, width_, height_};
        backend_.Present(*canvas_, {&whole, 1});
        break;
      }
    }
  }
}

// The picture stands still for the pause and nothing is handled; whatever
// the user does meanwhile is handled at the first step after it.
void FrmMain::Sleep(int milliseconds) {
  Present();
  const auto pause = std::chrono::milliseconds(milliseconds);
  backend_.Block(pause);
  pace_origin_ += std::chrono::duration_cast<Clock::duration>(pause);
  next_frame_ = backend_.Now();
  last_present_ = {};  // the pause is not a slow frame
  steps_until_frame_ = 1;
}

// The show has cleared the window for the last time: let that be seen.
void FrmMain::ShowEnded() { Present(); }

PaceStats FrmMain::Stats() const {
  PaceStats stats;
  stats.steps = steps_;
  stats.frames = static_cast<std::int64_t>(frame_ms_.size()) + (first_frame_ms_ >= 0 ? 1 : 0);
  stats.first_frame_ms = std::max(first_frame_ms_, 0.0);
  if (!frame_ms_.empty()) {
    std::vector<float> sorted = frame_ms_;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))]; };
    stats.frame_ms_p50 = at(0.5);
    stats.frame_ms_p99 = at(0.99);
    stats.frame_ms_max = sorted.back();
  }
  return stats;
}

}  // namespace curveshow
