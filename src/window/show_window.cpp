#include "window/show_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "window/label_font.h"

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

DesktopLayout LayOutDesktop(std::span<const DirtyRect> monitors) {
  DesktopLayout layout;
  for (const DirtyRect& m : monitors) {
    if (m.empty()) continue;
    DirtyRect& w = layout.window;
    if (w.empty()) {
      w = m;
    } else {
      w = {std::min(w.left, m.left), std::min(w.top, m.top), std::max(w.right, m.right), std::max(w.bottom, m.bottom)};
    }
  }
  for (const DirtyRect& m : monitors) {
    if (m.empty()) continue;
    layout.monitors.push_back({m.left - layout.window.left, m.top - layout.window.top, m.right - layout.window.left,
                               m.bottom - layout.window.top});
  }
  return layout;
}

void ShowPane::Cls() {
  form_.canvas_->Fill(kBlack, view_);
  form_.dirty_->Mark(view_.left, view_.top, view_.right - 1, view_.bottom - 1);
}

void ShowPane::Line(int x0, int y0, int x1, int y1, Colour colour) {
  form_.canvas_->Line(x0, y0, x1, y1, colour, view_);
  // the segment's box in window coordinates, cut to the pane
  const auto to_window = [](int v, int origin, int lo, int hi) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{v} + origin, lo, hi - 1));
  };
  form_.dirty_->Mark(to_window(x0, view_.left, view_.left, view_.right), to_window(y0, view_.top, view_.top, view_.bottom),
                     to_window(x1, view_.left, view_.left, view_.right), to_window(y1, view_.top, view_.top, view_.bottom));
}

void ShowPane::SetPixel(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= view_.right - view_.left || y >= view_.bottom - view_.top) return;
  form_.canvas_->SetPixel(x + view_.left, y + view_.top, colour);
  form_.dirty_->MarkPixel(x + view_.left, y + view_.top);
}

bool ShowPane::DoEvents() { return form_.PaneDoEvents(); }

void ShowPane::Sleep(int milliseconds) { form_.PaneSleep(milliseconds); }

void ShowPane::ShowEnded() { form_.PaneShowEnded(); }

FrmMain::FrmMain(WindowBackend& backend, WindowSettings settings, double speed, ShowMode mode)
    : backend_(backend), settings_(settings), steps_per_second_(speed * kStepsPerSecond), mode_(mode) {}

bool FrmMain::Create(std::string* error) {
  if (!backend_.Create(settings_, error)) return false;
  const double hz = backend_.RefreshRate();
  frame_period_ = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / (hz >= 20 && hz <= 500 ? hz : 60.0)));
  return true;
}

// One pane over the whole window, or one per monitor when every monitor
// plays its own show.
void FrmMain::LayOut() {
  backend_.DrawingSize(&width_, &height_);
  canvas_.reset();  // whatever memory it lay over may go now
  // The frame-rate overlay is laid into the window's image, so with it the
  // picture must live apart from that image.
  canvas_ = show_frame_rate_ ? std::make_unique<Canvas>(width_, height_) : backend_.MakeCanvas(width_, height_);
  dirty_ = std::make_unique<DirtyTiles>(width_, height_);
  dirty_->MarkAll();
  panes_.clear();
  if (settings_.all_screens) {
    for (const DirtyRect& monitor : backend_.Monitors()) {
      const DirtyRect bounds{std::max(monitor.left, 0), std::max(monitor.top, 0), std::min(monitor.right, width_),
                             std::min(monitor.bottom, height_)};
      if (!bounds.empty()) panes_.push_back(std::make_unique<ShowPane>(*this, bounds));
    }
  }
  if (panes_.empty()) panes_.push_back(std::make_unique<ShowPane>(*this, DirtyRect{0, 0, width_, height_}));
}

ShowOutcome FrmMain::Load(Surface* drawn_through, int last_scene) {
  if (OwnsPointer()) backend_.ShowPointer(false);
  backend_.Show();
  LayOut();
  if (mode_ == ShowMode::kOnce && panes_.size() == 1) {
    return PlayCurves(drawn_through ? *drawn_through : *this, last_scene);
  }
  return RunLockstep(drawn_through, last_scene);
}

// Several shows, or one that starts again, stepped together: the pump runs
// once per step for all of them, and a pause that they all reach at the same
// step is made once.
ShowOutcome FrmMain::RunLockstep(Surface* drawn_through, int last_scene) {
  lockstep_ = true;
  std::vector<std::unique_ptr<CurveShow>> shows;
  std::vector<StepResult> results;
  const auto start_all = [&] {
    shows.clear();
    for (std::size_t i = 0; i < panes_.size(); ++i) {
      Surface& surface = i == 0 && drawn_through ? *drawn_through : *panes_[i];
      shows.push_back(std::make_unique<CurveShow>(surface, last_scene));
    }
    results.assign(shows.size(), StepResult::kStepped);
  };
  start_all();
  for (;;) {
    if (!Pump()) return {StepResult::kStopped, std::nullopt};
    if (resized_) {
      resized_ = false;
      LayOut();
      start_all();
      continue;
    }
    bool any_running = false;
    for (std::size_t i = 0; i < shows.size(); ++i) {
      if (results[i] != StepResult::kStepped) continue;
      results[i] = shows[i]->Step();
      // A show that ran to its end (or to the last scene asked for) starts
      // afresh; one that faulted would only fault again, and stays as it is.
      if (mode_ == ShowMode::kForever && (results[i] == StepResult::kEnded || results[i] == StepResult::kCut)) {
        Surface& surface = i == 0 && drawn_through ? *drawn_through : *panes_[i];
        shows[i] = std::make_unique<CurveShow>(surface, last_scene);
        results[i] = StepResult::kStepped;
      }
      any_running |= results[i] == StepResult::kStepped;
    }
    if (pending_pause_ms_ > 0) {
      const int pause = pending_pause_ms_;
      pending_pause_ms_ = 0;
      Pause(pause);
    }
    if (!any_running && mode_ == ShowMode::kOnce) {
      Present();
      for (std::size_t i = 0; i < shows.size(); ++i) {
        if (results[i] == StepResult::kFaulted) return {StepResult::kFaulted, shows[i]->fault()};
      }
      return {results[0], std::nullopt};
    }
  }
}

// The plain show keeps its drawing area when the window changes size: the
// picture drawn so far is carried over to the new canvas, and what no longer
// fits is cut off.
void FrmMain::KeepPictureAcrossResize() {
  Canvas kept(width_, height_);
  kept.CopyFrom(*canvas_);
  const DirtyRect area = panes_[0]->view();
  LayOut();
  canvas_->CopyFrom(kept);
  panes_.resize(1);
  panes_[0] = std::make_unique<ShowPane>(*this, area);
  panes_[0]->CutTo(width_, height_);
}

void FrmMain::Unload() {
  if (OwnsPointer()) backend_.ShowPointer(true);
  ended_ = true;  // the pump returns false: no further statement of the show runs
}

void FrmMain::PaneSleep(int milliseconds) {
  if (lockstep_) {
    pending_pause_ms_ = std::max(pending_pause_ms_, milliseconds);
  } else {
    Pause(milliseconds);
  }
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
  const bool overlay_changed = show_frame_rate_ && UpdateOverlay(now);
  if (!dirty_rects_.empty() || overlay_changed) backend_.Present(*canvas_, dirty_rects_);
  RecordFrame(now);
}

// Twice a second: frames and steps per second since the last update.
bool FrmMain::UpdateOverlay(Clock::time_point now) {
  ++overlay_frames_;
  const double seconds = std::chrono::duration<double>(now - overlay_since_).count();
  if (overlay_ && seconds < 0.5) return false;
  char text[64];
  if (overlay_) {
    std::snprintf(text, sizeof text, "%.1f fps %.0f steps/s", static_cast<double>(overlay_frames_) / seconds,
                  static_cast<double>(steps_ - overlay_steps_) / seconds);
  } else {
    std::snprintf(text, sizeof text, "0.0 fps 0 steps/s");
  }
  constexpr int kScale = 2;
  constexpr int kMargin = 3;
  const int width = DigitsWidth(text, kScale) + 2 * kMargin;
  const int height = kGlyphHeight * kScale + 2 * kMargin;
  if (!overlay_ || overlay_->width() != width) overlay_ = std::make_unique<Canvas>(width, height);
  overlay_->Fill(kBlack);
  DrawDigits(*overlay_, kMargin, kMargin, text, kScale, Rgb(255, 255, 255), {0, 0, width, height});
  backend_.SetOverlay(overlay_.get(), 8, 8);
  overlay_since_ = now;
  overlay_frames_ = 0;
  overlay_steps_ = steps_;
  return true;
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
  // A foreign window's input belongs to whoever made it (a screensaver
  // daemon decides itself when the show is over).
  const bool takes_input = !settings_.foreign && settings_.preview_parent == 0;
  for (WindowEvent event : events_) {
    if (ended_) return;
    switch (event) {
      case WindowEvent::kClick:
        if (takes_input) Click();
        break;
      case WindowEvent::kKeyPress:
        if (takes_input) KeyPress();
        break;
      case WindowEvent::kClose: Unload(); break;
      case WindowEvent::kMouseMoved:
      case WindowEvent::kDeactivated:
        if (settings_.screensaver) Unload();
        break;
      case WindowEvent::kResized:
        // the plain show keeps its drawing area; the others start again at
        // the new size
        if (lockstep_) {
          resized_ = true;
        } else {
          KeepPictureAcrossResize();
        }
        break;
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
void FrmMain::Pause(int milliseconds) {
  Present();
  const auto pause = std::chrono::milliseconds(milliseconds);
  backend_.Block(pause);
  pace_origin_ += std::chrono::duration_cast<Clock::duration>(pause);
  next_frame_ = backend_.Now();
  last_present_ = {};  // the pause is not a slow frame
  steps_until_frame_ = 1;
}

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
