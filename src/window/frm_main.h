// The show window, frmMain, independent of any window system: its settings,
// its four event handlers and the panes the shows draw on. A backend only
// opens the window, lends its picture's memory, puts changed areas on the
// screen, reports raw events and runs its loop; what they mean for the show
// is decided here.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/canvas.h"
#include "show/curve_show.h"
#include "show/stop_request.h"
#include "show/surface.h"
#include "window/backend.h"
#include "window/frame_pace.h"
#include "window/frame_rate_overlay.h"
#include "window/pace_stats.h"
#include "window/power.h"
#include "window/show_panes.h"
#include "window/window_settings.h"

namespace curveshow {

// frmMain: the window's handlers and the panes the shows draw on. The shows
// draw into a canvas; the platform's loop calls Frame, which runs the steps
// due by the coming frame, presents what changed, runs the handlers of the
// events that arrived and says when it wants to be called again. Nothing
// here waits: the pace is kept by when the loop calls. The show stands still
// (keeping its picture and its place in time) while the power supply asks
// for it or windows cover every pane; a pane covered alone stands still by
// itself.
class FrmMain final : public FrameSource, private PaneHost {
 public:
  // speed: multiple of the normal pace; 0 means as fast as the machine goes.
  // stop, when given, ends the show as a close request does once it is set.
  FrmMain(WindowBackend& backend, WindowSettings settings, double speed, ShowMode mode = ShowMode::kOnce,
          const StopRequest& stop = StopRequest::Never());

  // Creates the window; false with a reason if it cannot be had, or with
  // none if the show was told to stop before it began.
  bool Create(std::string* error);

  // Given the first pane, the surface its show should draw through, such as
  // a draw-call log in front of it.
  using DrawThrough = ShowPanes::DrawThrough;

  // The Load handler: hides the pointer, shows the window and starts the
  // show (scenes 1 to last_scene) in every pane. The platform's loop then
  // plays it, a Frame at a time.
  void Load(const DrawThrough& draw_through = {}, int last_scene = kSceneCount);
  Next Frame() override;
  // How the show ended, once Frame has said it did.
  ShowOutcome outcome() const { return outcome_; }

  // Load, then the backend's loop until the show ends.
  ShowOutcome Play(const DrawThrough& draw_through = {}, int last_scene = kSceneCount) {
    Load(draw_through, last_scene);
    backend_.Run(*this);
    return outcome_;
  }

  // The other three handlers.
  void Click() { Unload(); }
  void KeyPress() { Unload(); }
  void Unload();

  PaceStats Stats() const;

  // Shows the frame rate and the steps per second in the top-left corner,
  // on top of the picture and never in it.
  void ShowFrameRate() { show_frame_rate_ = true; }

  // Whether the show ended because the window system went away.
  bool disconnected() const { return disconnected_; }

  // The picture the shows draw, without the overlay.
  const Canvas& picture() const { return panes_.canvas(); }

 private:
  using Clock = std::chrono::steady_clock;

  // What the show waits for between two calls of Frame.
  enum class Wait {
    kNothing,
    kFrame,   // the next frame's time
    kPause,   // the end of a pause; nothing is handled meanwhile
    kHidden,  // news of a window nobody can see
    kStill,   // news that lets the show go on: the power, a pane uncovered
  };

  // A step of every show pumps once, in the first show that asks; the same
  // pause, reached by every show at the same step, is made once.
  bool PaneDoEvents() override {
    if (pumped_) return !ended_;
    pumped_ = true;
    ++steps_;
    --budget_;
    return !ended_;
  }
  void PaneSleep(int milliseconds) override {
    if (pause_ms_ == 0) pause_ms_ = milliseconds;
  }

  // A foreign window's input belongs to whoever made it (a screensaver
  // daemon decides itself when the show is over), and a wallpaper's to the
  // desktop.
  bool TakesInput() const { return backend_.OwnsWindow() && settings_.layer != Layer::kWallpaper; }
  void LayOut();
  void KeepPictureAcrossResize();
  // One step of every show still playing; false once none is.
  bool StepShows();
  Next Boundary();
  bool AfterFrameTime(Clock::time_point now);
  Next Ended() { return {.ended = true}; }
  Next Finished();
  void Present();
  void PutOnScreen(std::span<const Rect> areas, bool overlay_changed);
  void HandleEvents();
  void Power(PowerState state);
  void Cover(int monitor, bool covered);
  // Why the show stands still, if it does.
  std::optional<PauseReason> StillReason() const;
  Next StandStill(Clock::time_point now);
  void SetFramePeriod();

  WindowBackend& backend_;
  WindowSettings settings_;
  double speed_;  // 0: no pace
  ShowMode mode_;
  const StopRequest& stop_;
  double refresh_hz_ = 60;
  int width_ = 0;
  int height_ = 0;
  WindowImage image_;
  ShowPanes panes_;
  std::vector<Rect> dirty_rects_;
  std::vector<Rect> screen_rects_;
  std::vector<WindowEvent> events_;
  int last_scene_ = kSceneCount;

  ShowOutcome outcome_{StepResult::kStepped, std::nullopt};
  bool ended_ = false;  // a handler has ended the program, or the show ended itself
  bool resized_ = false;
  bool hidden_ = false;  // nothing of the window can be seen
  bool disconnected_ = false;
  Clock::time_point hidden_since_{};
  Clock::time_point last_look_{};  // the clock when the show last ran
  bool pumped_ = false;            // this step of the shows has pumped
  int pause_ms_ = 0;               // this step of the shows paused that long
  int pointer_dx_ = 0;             // how far the pointer has moved since the show began
  int pointer_dy_ = 0;
  std::int64_t steps_ = 0;
  std::int64_t budget_ = 0;  // steps left before the next frame boundary
  Wait wait_ = Wait::kNothing;
  Clock::time_point pause_end_{};
  FramePace schedule_;
  PaceRecord pace_;

  PowerState power_ = PowerState::kMains;
  std::vector<char> covered_;  // each monitor's, as Monitors() lists them
  Clock::time_point still_since_{};
  PauseRecord pauses_;

  bool show_frame_rate_ = false;
  FrameRateOverlay overlay_;
};

}  // namespace curveshow
