#include "window/frm_main.h"

#include <algorithm>
#include <cstdlib>

namespace curveshow {
namespace {

// Steps run between two looks at the clock when there is no pace to keep.
constexpr std::int64_t kUnpacedChunk = 4096;

// Steps run between two looks at the clock to see whether the frame's time
// for work is over: a few microseconds' work at the least.
constexpr int kStepsBetweenLooks = 256;

// How often a window nobody can see looks again, at the most; and a show
// standing still whose backend does not wake it for the power's news.
constexpr std::chrono::seconds kHiddenLook{1};
// A show standing still whose backend wakes it for the power's news looks
// again only this seldom, for whatever else the window system keeps time.
constexpr std::chrono::seconds kStillLook{60};

// The pointer moving this far from where it was when the show began is a real
// move; window systems also report moves that go nowhere, or a pixel or two
// of a table's shaking.
constexpr int kRealMove = 4;

}  // namespace

FrmMain::FrmMain(WindowBackend& backend, WindowSettings settings, double speed, ShowMode mode, const StopRequest& stop)
    : backend_(backend),
      settings_(settings),
      speed_(speed),
      mode_(mode),
      stop_(stop),
      panes_(*this, mode),
      schedule_(speed) {}

bool FrmMain::Create(std::string* error) {
  if (!backend_.Create(settings_, error)) {
    // A daemon that ends its hack as it starts may take the window away
    // first: that is no fault.
    if (stop_.requested()) error->clear();
    return false;
  }
  refresh_hz_ = backend_.RefreshRate();
  if (!(refresh_hz_ >= 20 && refresh_hz_ <= 500)) refresh_hz_ = 60;
  SetFramePeriod();
  return true;
}

// The display's rate, or less when asked; slowed on battery, the show keeps
// its pace and draws fewer frames.
void FrmMain::SetFramePeriod() {
  double hz = refresh_hz_;
  if (settings_.frame_rate > 0) hz = std::min<double>(hz, settings_.frame_rate);
  if (PowerManner(settings_.on_battery, power_) == OnBattery::kSlow) hz = std::min<double>(hz, kSlowFrameRate);
  schedule_.set_period(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz)));
}

// One pane over the whole window, or one per monitor when every monitor
// plays its own show. The frame-rate overlay is laid into the window's
// image, so with it the picture must live apart from that image.
void FrmMain::LayOut() {
  backend_.DrawingSize(&width_, &height_);
  const std::vector<Rect> monitors = backend_.Monitors();
  const std::vector<Rect> views =
      PaneViews(settings_.monitors, backend_.SurfacePerMonitor(), monitors, width_, height_);
  panes_.LayOut(width_, height_, views, [this]() -> std::uint32_t* {
    image_ = backend_.Image();
    const bool share = !show_frame_rate_ && image_.pixels && image_.width == width_ && image_.height == height_ &&
                       image_.stride == width_;
    return share ? image_.pixels : nullptr;
  });
  // Panes per monitor stand still where their monitor is covered.
  covered_.resize(monitors.size());
  if (views.size() == monitors.size()) {
    for (std::size_t i = 0; i < views.size(); ++i) panes_.Hold(i, covered_[i]);
  }
}

void FrmMain::Load(const DrawThrough& draw_through, int last_scene) {
  if (TakesInput()) backend_.ShowPointer(false);
  backend_.Show();
  LayOut();
  last_scene_ = last_scene;
  panes_.Start(draw_through, last_scene);
  schedule_.RoundBegins(steps_);
  last_look_ = backend_.Now();
}

bool FrmMain::StepShows() {
  pumped_ = false;
  const ShowPanes::Stepped stepped = panes_.Step();
  // Shows that all stopped stepping still keep the window's pace.
  if (!pumped_ && stepped.running && pause_ms_ == 0) PaneDoEvents();
  if (stepped.round_ended) schedule_.RoundEnds(backend_.Now(), steps_);
  return stepped.running;
}

FrameSource::Next FrmMain::Frame() {
  const Clock::time_point now = backend_.Now();
  last_look_ = now;  // what the stats count up to, however the show ends
  // A stop from outside (a signal, a daemon) is no user input: it ends the
  // show at once, even in a pause.
  if (!ended_ && stop_.requested()) Unload();
  if (ended_) return Ended();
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
    case Wait::kStill:
      // Standing still, the show keeps its place in time: it goes on from
      // where it stopped, and the time it stood is not owed.
      HandleEvents();
      if (ended_) return Ended();
      if (StillReason()) return StandStill(now);
      wait_ = Wait::kNothing;
      schedule_.Stood(now, now - still_since_);
      pace_.Break();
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
      panes_.StartAgain();
      schedule_.RoundBegins(steps_);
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
    if (StillReason()) {
      // what was drawn before stays on the screen
      Present();
      budget_ = 0;
      still_since_ = now;
      return StandStill(now);
    }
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

// Nothing is drawn and nothing stepped; the program wakes for the window
// system's news, and now and then to look, less often when the power's news
// wakes it.
FrameSource::Next FrmMain::StandStill(Clock::time_point now) {
  wait_ = Wait::kStill;
  const bool for_power = StillReason() != PauseReason::kCovered;
  return {.at = now + (for_power && backend_.PowerNews() ? kStillLook : kHiddenLook), .on_events = true};
}

std::optional<PauseReason> FrmMain::StillReason() const {
  if (PowerManner(settings_.on_battery, power_) == OnBattery::kPause) {
    return power_ == PowerState::kPowerSaver ? PauseReason::kPowerSaver : PauseReason::kBattery;
  }
  if (panes_.AllHeld()) return PauseReason::kCovered;
  return std::nullopt;
}

FrameSource::Next FrmMain::Finished() {
  Present();
  ended_ = true;
  outcome_ = panes_.Outcome();
  return Ended();
}

PaceStats FrmMain::Stats() const {
  PaceStats stats = pace_.Summary(steps_);
  stats.given_up = schedule_.given_up();
  if (hidden_) stats.hidden_s += std::chrono::duration<double>(last_look_ - hidden_since_).count();
  pauses_.AddTo(&stats, last_look_);
  return stats;
}

void FrmMain::KeepPictureAcrossResize() {
  backend_.DrawingSize(&width_, &height_);
  panes_.KeepPictureAcrossResize(width_, height_, [this]() -> std::uint32_t* {
    image_ = backend_.Image();
    const bool share = !show_frame_rate_ && image_.pixels && image_.width == width_ && image_.height == height_ &&
                       image_.stride == width_;
    return share ? image_.pixels : nullptr;
  });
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
  panes_.dirty().Take(&dirty_rects_);
  const bool overlay_changed = show_frame_rate_ && overlay_.Frame(now, steps_);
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
    if (!panes_.shared()) CopyToImage(panes_.canvas(), a, 0, 0, image_);
    screen_rects_.push_back(a);
  }
  if (const Canvas* overlay = overlay_.picture()) {
    // drawn over whatever the canvas put there this frame
    constexpr int kX = FrameRateOverlay::kX, kY = FrameRateOverlay::kY;
    const Rect a = Rect::At(kX, kY, overlay->width(), overlay->height()).Intersect(on_image);
    if (!a.empty()) {
      CopyToImage(*overlay, a, kX, kY, image_);
      screen_rects_.push_back(a);
    }
  }
  if (!screen_rects_.empty() && image_.pixels) backend_.Present(screen_rects_);
}

void FrmMain::Power(PowerState state) {
  if (state == power_) return;
  power_ = state;
  SetFramePeriod();
}

void FrmMain::Cover(int monitor, bool covered) {
  if (monitor < 0) return;
  if (static_cast<std::size_t>(monitor) >= covered_.size()) covered_.resize(static_cast<std::size_t>(monitor) + 1);
  covered_[static_cast<std::size_t>(monitor)] = covered;
  if (panes_.size() == covered_.size()) panes_.Hold(static_cast<std::size_t>(monitor), covered);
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
      case WindowEvent::Kind::kOnMains: Power(PowerState::kMains); break;
      case WindowEvent::Kind::kOnBattery: Power(PowerState::kBattery); break;
      case WindowEvent::Kind::kPowerSaver: Power(PowerState::kPowerSaver); break;
      case WindowEvent::Kind::kMonitorCovered: Cover(event.monitor, true); break;
      case WindowEvent::Kind::kMonitorShown: Cover(event.monitor, false); break;
    }
  }
  std::optional<PauseReason> why = StillReason();
  if (!why && std::find(covered_.begin(), covered_.end(), true) != covered_.end()) why = PauseReason::kCovered;
  pauses_.Note(backend_.Now(), why);
}

}  // namespace curveshow
