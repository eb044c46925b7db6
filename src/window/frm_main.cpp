#include "window/frm_main.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "render/label_font.h"
#include "show/pace.h"

namespace curveshow {
namespace {

// Steps run between two looks at the clock when there is no pace to keep.
constexpr std::int64_t kUnpacedChunk = 4096;

// How often a window nobody can see looks again, at the most.
constexpr std::chrono::seconds kHiddenLook{1};

// The pointer moving this far from where it was when the show began is a real
// move; window systems also report moves that go nowhere, or a pixel or two
// of a table's shaking.
constexpr int kRealMove = 4;

// Copies the area a of the window from a picture whose top-left corner lies
// at (origin_x, origin_y) of the window into the window's image, whose pixels
// are 0x00RRGGBB.
void CopyToImage(const Canvas& picture, const Rect& a, int origin_x, int origin_y, const WindowImage& image) {
  const Colour* pixels = picture.pixels();
  for (int y = a.top; y < a.bottom; ++y) {
    const Colour* src =
        pixels + static_cast<std::size_t>(y - origin_y) * static_cast<std::size_t>(picture.width()) - origin_x;
    std::uint32_t* dst = image.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.stride);
    if (picture.order() == PixelOrder::kRedHigh) {
      std::copy(src + a.left, src + a.right, dst + a.left);
    } else {
      for (int x = a.left; x < a.right; ++x) dst[x] = SwapRedBlue(src[x]);
    }
  }
}

}  // namespace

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
  form_.dirty_->Mark(
      to_window(x0, view_.left, view_.left, view_.right), to_window(y0, view_.top, view_.top, view_.bottom),
      to_window(x1, view_.left, view_.left, view_.right), to_window(y1, view_.top, view_.top, view_.bottom));
}

void ShowPane::SetPixel(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= view_.width() || y >= view_.height()) return;
  form_.canvas_->SetPixel(x + view_.left, y + view_.top, colour);
  form_.dirty_->MarkPixel(x + view_.left, y + view_.top);
}

bool ShowPane::DoEvents() { return form_.PaneDoEvents(); }

void ShowPane::Sleep(int milliseconds) { form_.PaneSleep(milliseconds); }

FrmMain::FrmMain(WindowBackend& backend, WindowSettings settings, double speed, ShowMode mode)
    : backend_(backend), settings_(settings), speed_(speed), mode_(mode) {}

bool FrmMain::Create(std::string* error) {
  settings_.keep_display_awake = mode_ == ShowMode::kOnce && OwnsWindow() && !settings_.screensaver;
  if (!backend_.Create(settings_, error)) return false;
  double hz = backend_.RefreshRate();
  if (!(hz >= 20 && hz <= 500)) hz = 60;
  if (settings_.frame_rate > 0) hz = std::min<double>(hz, settings_.frame_rate);
  frame_period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
  return true;
}

// One pane over the whole window, or one per monitor when every monitor
// plays its own show. Panes are kept, so that whatever draws through the
// first one still does after the window changes.
void FrmMain::LayOut() {
  backend_.DrawingSize(&width_, &height_);
  canvas_.reset();  // whatever memory it lay over may go now
  image_ = backend_.Image();
  // The frame-rate overlay is laid into the window's image, so with it the
  // picture must live apart from that image.
  canvas_over_image_ = !show_frame_rate_ && image_.pixels && image_.width == width_ && image_.height == height_ &&
                       image_.stride == width_;
  canvas_ = canvas_over_image_ ? std::make_unique<Canvas>(width_, height_, image_.pixels, PixelOrder::kRedHigh)
                               : std::make_unique<Canvas>(width_, height_);
  dirty_ = std::make_unique<DirtyTiles>(width_, height_);
  dirty_->MarkAll();
  std::vector<Rect> views;
  if (settings_.monitors == Monitors::kEach || settings_.monitors == Monitors::kPrimary) {
    for (const Rect& monitor : backend_.Monitors()) {
      const Rect view = monitor.Intersect({0, 0, width_, height_});
      if (!view.empty()) views.push_back(view);
      if (settings_.monitors == Monitors::kPrimary) break;  // the primary monitor comes first
    }
  }
  if (views.empty()) views.push_back({0, 0, width_, height_});
  panes_.resize(views.size());
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (panes_[i]) {
      panes_[i]->set_view(views[i]);
    } else {
      panes_[i] = std::make_unique<ShowPane>(*this, views[i]);
    }
  }
}

// Every pane plays its own show, all stepped together. A show that ends
// starts again in forever mode; one that faulted would only fault again,
// and stays as it is.
ShowOutcome FrmMain::Load(const DrawThrough& draw_through, int last_scene) {
  if (OwnsWindow()) backend_.ShowPointer(false);
  backend_.Show();
  LayOut();
  const auto surface_of = [&](std::size_t i) -> Surface& {
    return i == 0 && draw_through ? draw_through(*panes_[0]) : *panes_[i];
  };
  Surface& first = surface_of(0);
  std::vector<std::unique_ptr<CurveShow>> shows;
  std::vector<StepResult> results;
  const auto start_all = [&] {
    shows.clear();
    for (std::size_t i = 0; i < panes_.size(); ++i) {
      shows.push_back(std::make_unique<CurveShow>(i == 0 ? first : *panes_[i], last_scene));
    }
    results.assign(shows.size(), StepResult::kStepped);
  };
  start_all();
  for (;;) {
    pumped_ = paused_ = false;
    bool any_running = false;
    for (std::size_t i = 0; i < shows.size(); ++i) {
      if (results[i] != StepResult::kStepped) continue;
      results[i] = shows[i]->Step();
      if (results[i] == StepResult::kStopped) return {StepResult::kStopped, std::nullopt};
      if (mode_ == ShowMode::kForever && (results[i] == StepResult::kEnded || results[i] == StepResult::kCut)) {
        shows[i] = std::make_unique<CurveShow>(i == 0 ? first : *panes_[i], last_scene);
        results[i] = StepResult::kStepped;
      }
      any_running |= results[i] == StepResult::kStepped;
    }
    // Shows that all stopped stepping still keep the window's pace.
    if (!pumped_ && any_running && !Pump()) return {StepResult::kStopped, std::nullopt};
    if (resized_) {
      resized_ = false;
      LayOut();
      start_all();
      continue;
    }
    if (!any_running) {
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
  const Rect view = panes_[0]->view();
  LayOut();
  canvas_->CopyFrom(kept);
  panes_[0]->set_view(view.Intersect({0, 0, width_, height_}));
}

void FrmMain::Unload() {
  if (OwnsWindow()) backend_.ShowPointer(true);
  ended_ = true;  // the pump returns false: no further statement of the show runs
}

std::int64_t FrmMain::StepsDueBy(Clock::time_point when) const {
  const double seconds = std::chrono::duration<double>(when - pace_origin_).count();
  return static_cast<std::int64_t>(std::floor(seconds * speed_ * kStepsPerSecond));
}

// Called when the steps of the current frame are done: puts them on the
// screen, waits for the next frame, runs the handlers of whatever arrived
// meanwhile and hands out the steps due by the frame after.
bool FrmMain::FrameBoundary() {
  if (ended_) return false;
  const std::int64_t done = steps_ - 1;  // this step has not run yet

  if (speed_ == 0) {
    const Clock::time_point now = backend_.Now();
    if (next_frame_ != Clock::time_point{} && now < next_frame_) {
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
    // Nobody can see the window: nothing is drawn, and the program only
    // wakes now and then to look, or when the window system has news. The
    // show keeps its place in time, so once seen it catches up at once.
    while (hidden_ && !ended_) {
      backend_.WaitForEvents(kHiddenLook);
      next_frame_ = backend_.Now();
      HandleEvents();
    }
    if (ended_) return false;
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
  if (hidden_) return;
  const Clock::time_point now = backend_.Now();
  dirty_rects_.clear();
  dirty_->Take(&dirty_rects_);
  const bool overlay_changed = show_frame_rate_ && UpdateOverlay(now);
  PutOnScreen(dirty_rects_, overlay_changed);
  pace_.Frame(now);
}

// Copies what the canvas does not share with the window's image, lays the
// overlay over it, and has the backend show the lot.
void FrmMain::PutOnScreen(std::span<const Rect> areas, bool overlay_changed) {
  if (areas.empty() && !overlay_changed) return;
  const Rect on_image = Rect{0, 0, image_.width, image_.height}.Intersect({0, 0, width_, height_});
  screen_rects_.clear();
  for (const Rect& area : areas) {
    const Rect a = area.Intersect(on_image);
    if (a.empty()) continue;
    if (!canvas_over_image_) CopyToImage(*canvas_, a, 0, 0, image_);
    screen_rects_.push_back(a);
  }
  if (overlay_) {
    // drawn over whatever the canvas put there this frame
    constexpr int kOverlayX = 8, kOverlayY = 8;
    const Rect a = Rect::At(kOverlayX, kOverlayY, overlay_->width(), overlay_->height()).Intersect(on_image);
    if (!a.empty()) {
      CopyToImage(*overlay_, a, kOverlayX, kOverlayY, image_);
      screen_rects_.push_back(a);
    }
  }
  if (!screen_rects_.empty() && image_.pixels) backend_.Present(screen_rects_);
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
  overlay_since_ = now;
  overlay_frames_ = 0;
  overlay_steps_ = steps_;
  return true;
}

void FrmMain::HandleEvents() {
  events_.clear();
  backend_.PollEvents(&events_);
  if (settings_.stop && *settings_.stop) events_.push_back({WindowEvent::Kind::kClose});
  // A foreign window's input belongs to whoever made it (a screensaver
  // daemon decides itself when the show is over).
  const bool takes_input = OwnsWindow();
  for (const WindowEvent& event : events_) {
    if (ended_) return;
    switch (event.kind) {
      case WindowEvent::Kind::kClick:
        if (takes_input) Click();
        break;
      case WindowEvent::Kind::kKeyPress:
        if (takes_input) KeyPress();
        break;
      case WindowEvent::Kind::kClose: Unload(); break;
      case WindowEvent::Kind::kPointerMoved:
        pointer_dx_ += event.dx;
        pointer_dy_ += event.dy;
        if (settings_.screensaver && (std::abs(pointer_dx_) > kRealMove || std::abs(pointer_dy_) > kRealMove)) {
          Unload();
        }
        break;
      case WindowEvent::Kind::kDeactivated:
        if (settings_.screensaver) Unload();
        break;
      case WindowEvent::Kind::kResized:
        // the plain show keeps its drawing area; the others start again at
        // the new size
        if (mode_ == ShowMode::kOnce && panes_.size() == 1) {
          KeepPictureAcrossResize();
        } else {
          resized_ = true;
        }
        break;
      case WindowEvent::Kind::kDisplayChanged: resized_ = true; break;
      case WindowEvent::Kind::kDisconnected:
        disconnected_ = true;
        ended_ = true;  // nobody is left to show the pointer to
        break;
      case WindowEvent::Kind::kHidden:
        if (!hidden_) hidden_since_ = backend_.Now();
        hidden_ = true;
        break;
      case WindowEvent::Kind::kShown:
        if (hidden_) {
          hidden_ = false;
          pace_.Hidden(backend_.Now() - hidden_since_);
          // Whatever changed meanwhile was never shown.
          const Rect whole{0, 0, width_, height_};
          PutOnScreen({&whole, 1}, false);
        }
        break;
      case WindowEvent::Kind::kExposed: {
        const Rect whole{0, 0, width_, height_};
        PutOnScreen({&whole, 1}, false);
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
  pace_.Break();  // the pause is not a slow frame
  steps_until_frame_ = 1;
}

}  // namespace curveshow
