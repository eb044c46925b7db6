#include "window/frm_main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "render/label_font.h"

namespace curveshow {
namespace {

// Steps run between two looks at the clock when there is no pace to keep.
constexpr std::int64_t kUnpacedChunk = 4096;

// Steps run between two looks at the clock to see whether the frame's time
// for work is over: a few microseconds' work at the least.
constexpr int kStepsBetweenLooks = 256;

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
  const Rect box = SegmentBox(x0, y0, x1, y1, view_);
  if (!box.empty()) form_.dirty_->Mark(box.left, box.top, box.right - 1, box.bottom - 1);
}

void ShowPane::SetPixel(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= view_.width() || y >= view_.height()) return;
  form_.canvas_->SetPixel(x + view_.left, y + view_.top, colour);
  form_.dirty_->MarkPixel(x + view_.left, y + view_.top);
}

bool ShowPane::DoEvents() { return form_.PaneDoEvents(); }

void ShowPane::Sleep(int milliseconds) { form_.PaneSleep(milliseconds); }

FrmMain::FrmMain(WindowBackend& backend, WindowSettings settings, double speed, ShowMode mode, const StopRequest& stop)
    : backend_(backend), settings_(settings), speed_(speed), mode_(mode), stop_(stop), schedule_(speed) {}

bool FrmMain::Create(std::string* error) {
  if (!backend_.Create(settings_, error)) {
    // A daemon that ends its hack as it starts may take the window away
    // first: that is no fault.
    if (stop_.requested()) error->clear();
    return false;
  }
  double hz = backend_.RefreshRate();
  if (!(hz >= 20 && hz <= 500)) hz = 60;
  if (settings_.frame_rate > 0) hz = std::min<double>(hz, settings_.frame_rate);
  schedule_.set_period(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz)));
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
  Monitors monitors = settings_.monitors;
  if (monitors == Monitors::kOne && backend_.SurfacePerMonitor()) monitors = Monitors::kEach;
  if (monitors == Monitors::kEach || monitors == Monitors::kPrimary) {
    for (const Rect& monitor : backend_.Monitors()) {
      const Rect view = monitor.Intersect({0, 0, width_, height_});
      if (!view.empty()) views.push_back(view);
      if (monitors == Monitors::kPrimary) break;  // the primary monitor comes first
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

void FrmMain::Load(const DrawThrough& draw_through, int last_scene) {
  if (TakesInput()) backend_.ShowPointer(false);
  backend_.Show();
  LayOut();
  draw_through_ = draw_through;
  last_scene_ = last_scene;
  first_surface_ = draw_through_ ? &draw_through_(*panes_[0]) : panes_[0].get();
  StartShows();
  last_look_ = backend_.Now();
}

// Every pane plays its own show, all stepped together.
void FrmMain::StartShows() {
  shows_.clear();
  for (std::size_t i = 0; i < panes_.size(); ++i) {
    shows_.push_back(std::make_unique<CurveShow>(i == 0 ? *first_surface_ : *panes_[i], last_scene_));
  }
  results_.assign(shows_.size(), StepResult::kStepped);
  schedule_.RoundBegins(steps_);
}

// A show that ends starts again in forever mode; one that faulted would only
// fault again, and stays as it is.
bool FrmMain::StepShows() {
  pumped_ = false;
  bool any_running = false;
  bool round_ended = false;
  for (std::size_t i = 0; i < shows_.size(); ++i) {
    if (results_[i] != StepResult::kStepped && results_[i] != StepResult::kPaused) continue;
    results_[i] = shows_[i]->Step();
    if (mode_ == ShowMode::kForever && (results_[i] == StepResult::kEnded || results_[i] == StepResult::kCut)) {
      shows_[i] = std::make_unique<CurveShow>(i == 0 ? *first_surface_ : *panes_[i], last_scene_);
      results_[i] = StepResult::kStepped;
      round_ended |= i == 0;
    }
    any_running |= results_[i] == StepResult::kStepped || results_[i] == StepResult::kPaused;
  }
  // Shows that all stopped stepping still keep the window's pace.
  if (!pumped_ && any_running && pause_ms_ == 0) PaneDoEvents();
  if (round_ended) schedule_.RoundEnds(backend_.Now(), steps_);
  return any_running;
}

FrameSource::Next FrmMain::Frame() {
  // A stop from outside (a signal, a daemon) is no user input: it ends the
  // show at once, even in a pause.
  if (!ended_ && stop_.requested()) Unload();
  if (ended_) return Ended();
  const Clock::time_point now = backend_.Now();
  last_look_ = now;
  switch (wait_) {
    case Wait::kNothing: break;
    case Wait::kFrame:
      if (now < schedule_.next_frame()) return {.at = schedule_.next_frame()};
      wait_ = Wait::kNothing;
      if (!AfterFrameTime(now)) return Ended();
      break;
    case Wait::kPause:
      // The picture stood still and nothing was handled; whatever the user
      // did meanwhile is handled at the first step after it.
      if (now < pause_end_) return {.at = pause_end_};
      wait_ = Wait::kNothing;
      schedule_.Resume(now);
      pace_.Break();  // the pause is not a slow frame
      break;
    case Wait::kHidden:
      // Nobody can see the window: nothing is drawn, and the program only
      // wakes now and then to look, or when the window system has news. The
      // show keeps its place in time, and once seen catches up.
      schedule_.Resume(now);
      HandleEvents();
      if (ended_) return Ended();
      if (hidden_) return {.at = now + kHiddenLook, .on_events = true};
      wait_ = Wait::kNothing;
      break;
  }
  return Boundary();
}

// Runs the steps of this frame, then the boundary after them: puts them on
// the screen, and either waits for the next frame's time or, when it has
// come, runs the handlers of whatever arrived and hands out the steps due by
// the frame after.
FrameSource::Next FrmMain::Boundary() {
  for (;;) {
    if (resized_) {
      // the window changed: the shows start again at its new size
      resized_ = false;
      LayOut();
      StartShows();
    }
    int until_look = kStepsBetweenLooks;
    while (budget_ > 0) {
      if (!StepShows()) return Finished();
      if (pause_ms_ > 0) {
        Present();
        const auto pause = std::chrono::milliseconds(pause_ms_);
        pause_ms_ = 0;
        wait_ = Wait::kPause;
        pause_end_ = schedule_.Pause(backend_.Now(), steps_, pause);
        budget_ = 0;  // the first step after the pause is a boundary
        return {.at = pause_end_};
      }
      // The frame's time for work is over: the rest waits for later frames.
      if (--until_look == 0) {
        until_look = kStepsBetweenLooks;
        if (speed_ > 0 && backend_.Now() >= schedule_.deadline()) budget_ = 0;
      }
    }
    const Clock::time_point now = backend_.Now();
    if (speed_ == 0) {
      // No pace: the steps run in chunks between looks at the clock, and
      // the screen is brought up to date once a frame.
      budget_ = kUnpacedChunk;
      if (!schedule_.ScreenDue(now)) continue;
      Present();
      HandleEvents();
      if (ended_) return Ended();
      return {.at = now};
    }
    if (hidden_) {
      wait_ = Wait::kHidden;
      return {.at = now + kHiddenLook, .on_events = true};
    }
    Present();
    if (!schedule_.started()) schedule_.Start(now);
    if (now < schedule_.next_frame()) {
      wait_ = Wait::kFrame;
      return {.at = schedule_.next_frame()};
    }
    if (!AfterFrameTime(now)) return Ended();
  }
}

// The frame's time has come: what arrived is handled, and the steps due by
// the next frame are handed out (less what the machine cannot catch up).
bool FrmMain::AfterFrameTime(Clock::time_point now) {
  HandleEvents();
  budget_ = schedule_.BeginFrame(now, steps_);
  return !ended_;
}

FrameSource::Next FrmMain::Finished() {
  Present();
  ended_ = true;
  outcome_ = {results_[0], std::nullopt};
  for (std::size_t i = 0; i < shows_.size(); ++i) {
    if (results_[i] == StepResult::kFaulted) {
      outcome_ = {StepResult::kFaulted, shows_[i]->fault()};
      break;
    }
  }
  return Ended();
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
  if (TakesInput()) backend_.ShowPointer(true);
  ended_ = true;  // no further statement of the show runs
  outcome_ = {StepResult::kStopped, std::nullopt};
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
  const bool takes_input = TakesInput();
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
        outcome_ = {StepResult::kStopped, std::nullopt};
        break;
      case WindowEvent::Kind::kHidden:
        if (!hidden_) hidden_since_ = backend_.Now();
        hidden_ = true;
        break;
      case WindowEvent::Kind::kShown:
        if (hidden_) {
          hidden_ = false;
          pace_.Hidden(backend_.Now() - hidden_since_);
          schedule_.Shown();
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

}  // namespace curveshow
