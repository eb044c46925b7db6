/*
 * Draws several shows into one shared canvas, each in its own rectangle, and steps them all
 * together. ShowPane turns drawing relative to its pane into canvas coordinates clipped to its
 * view, and marks the touched area in the dirty tiles; pumping events and sleeping go to the host.
 * ShowPanes::LayOut builds the canvas, the tiles and the panes, and must run before Start, which
 * reads pane 0. Start and StartAgain give every pane a fresh show. Step advances each show that is
 * playing and not held.
 */
#include "window/show_panes.h"

#include <algorithm>

namespace curveshow {

void ShowPane::Cls() {
  panes_.canvas_->Fill(kBlack, view_);
  // Mark takes inclusive corners: a 640x480 view at the origin marks 0,0 to 639,479.
  panes_.dirty_->Mark(view_.left, view_.top, view_.right - 1, view_.bottom - 1);
}

void ShowPane::Line(int x0, int y0, int x1, int y1, Colour colour) {
  panes_.canvas_->Line(x0, y0, x1, y1, colour, view_);
  const Rect box = SegmentBox(x0, y0, x1, y1, view_);
  // An empty box marks nothing; otherwise the exclusive right and bottom edges become inclusive
  // corners.
  if (!box.empty()) panes_.dirty_->Mark(box.left, box.top, box.right - 1, box.bottom - 1);
}

void ShowPane::SetPixel(int x, int y, Colour colour) {
  // The bounds check uses pane-relative coordinates, before the view's origin is added, so a pixel
  // never lands in a neighbouring pane.
  if (x < 0 || y < 0 || x >= view_.width() || y >= view_.height()) return;
  panes_.canvas_->SetPixel(x + view_.left, y + view_.top, colour);
  panes_.dirty_->MarkPixel(x + view_.left, y + view_.top);
}

bool ShowPane::DoEvents() { return panes_.host_.PaneDoEvents(); }

void ShowPane::Sleep(int milliseconds) { panes_.host_.PaneSleep(milliseconds); }

std::vector<Rect> PaneViews(Monitors monitors, bool surface_per_monitor, std::span<const Rect> monitor_rects, int width,
                            int height) {
  std::vector<Rect> views;
  // One show on a window with a surface per monitor still gets one pane per monitor.
  if (monitors == Monitors::kOne && surface_per_monitor) monitors = Monitors::kEach;
  if (monitors == Monitors::kEach || monitors == Monitors::kPrimary) {
    for (const Rect& monitor : monitor_rects) {
      const Rect view = monitor.Intersect({0, 0, width, height});
      if (!view.empty()) views.push_back(view);
      if (monitors == Monitors::kPrimary) break;  // the primary monitor comes first
    }
  }
  // With no overlapping monitor, or in kOne mode, the whole window becomes the single pane.
  if (views.empty()) views.push_back({0, 0, width, height});
  return views;
}

void ShowPanes::LayOut(int width, int height, std::span<const Rect> views, const WindowPixels& window_pixels) {
  canvas_.reset();  // whatever memory it lay over may go now
  // This is asked only after the old canvas is gone, so the window may hand back the same pixels.
  std::uint32_t* const shared = window_pixels();
  shared_ = shared != nullptr;
  canvas_ = shared_ ? std::make_unique<Canvas>(width, height, shared, PixelOrder::kRedHigh)
                    : std::make_unique<Canvas>(width, height);
  dirty_ = std::make_unique<DirtyTiles>(width, height);
  dirty_->MarkAll();
  // Existing panes are kept and only re-aimed, so a wrapper around pane 0 stays valid; new held_
  // entries start as zero, not held.
  panes_.resize(views.size());
  held_.resize(views.size());
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (panes_[i]) {
      panes_[i]->set_view(views[i]);
    } else {
      panes_[i] = std::make_unique<ShowPane>(*this, views[i]);
    }
  }
}

void ShowPanes::KeepPictureAcrossResize(int width, int height, const WindowPixels& window_pixels) {
  // The picture is copied out first because LayOut replaces the canvas, which may be the window's
  // own pixels.
  Canvas kept(canvas_->width(), canvas_->height());
  kept.CopyFrom(*canvas_);
  const Rect view = panes_[0]->view();
  const Rect whole{0, 0, width, height};
  LayOut(width, height, {&whole, 1}, window_pixels);
  canvas_->CopyFrom(kept);
  panes_[0]->set_view(view.Intersect(whole));
}

void ShowPanes::Start(const DrawThrough& draw_through, int last_scene) {
  draw_through_ = draw_through;
  last_scene_ = last_scene;
  // Only pane 0's show draws through the wrapper; the other panes are drawn on directly.
  first_surface_ = draw_through_ ? &draw_through_(*panes_[0]) : panes_[0].get();
  StartAgain();
}

std::unique_ptr<CurveShow> ShowPanes::NewShow(std::size_t pane) {
  return std::make_unique<CurveShow>(pane == 0 ? *first_surface_ : *panes_[pane], last_scene_);
}

void ShowPanes::StartAgain() {
  shows_.clear();
  for (std::size_t i = 0; i < panes_.size(); ++i) shows_.push_back(NewShow(i));
  results_.assign(shows_.size(), StepResult::kStepped);
}

// A show that ends starts again in forever mode; one that faulted would only
// fault again, and stays as it is.
ShowPanes::Stepped ShowPanes::Step() {
  Stepped stepped;
  for (std::size_t i = 0; i < shows_.size(); ++i) {
    // A held show that is still playing counts as running without stepping, so a caller looping on
    // running keeps going.
    const bool playing = results_[i] == StepResult::kStepped || results_[i] == StepResult::kPaused;
    if (playing && held_[i]) {
      stepped.running = true;
      continue;
    }
    if (!playing) continue;
    results_[i] = shows_[i]->Step();
    if (mode_ == ShowMode::kForever && (results_[i] == StepResult::kEnded || results_[i] == StepResult::kCut)) {
      shows_[i] = NewShow(i);
      results_[i] = StepResult::kStepped;
      // Only pane 0's restart counts as the end of a round.
      stepped.round_ended |= i == 0;
    }
    stepped.running |= results_[i] == StepResult::kStepped || results_[i] == StepResult::kPaused;
  }
  return stepped;
}

void ShowPanes::Hold(std::size_t pane, bool held) {
  if (pane < held_.size()) held_[pane] = held;
}

bool ShowPanes::AllHeld() const {
  // With no panes this is false, not vacuously true.
  return !held_.empty() && std::all_of(held_.begin(), held_.end(), [](bool h) { return h; });
}

ShowOutcome ShowPanes::Outcome() const {
  for (std::size_t i = 0; i < shows_.size(); ++i) {
    if (results_[i] == StepResult::kFaulted) return {StepResult::kFaulted, shows_[i]->fault()};
  }
  // With no fault, pane 0's result is reported; at least one show must exist.
  return {results_[0], std::nullopt};
}

}  // namespace curveshow
