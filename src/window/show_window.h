// The show window, frmMain, independent of any window system: its settings,
// its four event handlers and the drawing surface the show draws through.
// A backend (SDL2 on Linux, Win32 on Windows) only opens the window, puts
// the canvas on the screen and translates the window system's events.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "show/curve_show.h"
#include "window/canvas.h"
#include "window/dirty_tiles.h"
#include "window/surface.h"

namespace curveshow {

// How frmMain is placed. Full screen means a borderless window covering the
// screen (every monitor with all_screens), with no task-bar button;
// otherwise an ordinary window of that inner size. A foreign window is one
// that already exists, such as a screensaver daemon's: the show draws into it
// and leaves its input and pointer alone.
struct WindowSettings {
  const char* caption = "Form1";
  bool full_screen = true;
  int width = 0;  // inner size when not full screen
  int height = 0;
  bool all_screens = false;
  bool foreign = false;
  std::uint64_t foreign_window = 0;  // 0: the root window
  // As a Windows screensaver: a real move of the mouse, or the window losing
  // the focus, ends the show as a click does.
  bool screensaver = false;
  // The screensaver's preview: a child window filling this parent window,
  // which takes no input and ends when its parent goes away.
  std::uint64_t preview_parent = 0;
};

// What the window system reports, already reduced to what frmMain handles.
enum class WindowEvent {
  kClick,     // a mouse button released over the window
  kKeyPress,  // a key that produces a character
  kClose,     // the window manager (or a signal) asks the window to close
  kExposed,   // part of the window must be shown again
  kResized,   // the drawing area has a new size
  kMouseMoved,   // the mouse really moved: more than a few pixels from where it was
  kDeactivated,  // the window lost the focus to another
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  // Creates the window, still hidden; false with a reason if it cannot.
  virtual bool Create(const WindowSettings& settings, std::string* error) = 0;
  // Shows the window; afterwards DrawingSize is the final size.
  virtual void Show() = 0;
  // Width and height of the drawing area in physical pixels.
  virtual void DrawingSize(int* width, int* height) const = 0;
  // The monitors' rectangles within the drawing area, in its coordinates.
  virtual std::vector<DirtyRect> Monitors() const {
    int width = 0, height = 0;
    DrawingSize(&width, &height);
    return {{0, 0, width, height}};
  }
  // Hides or shows the mouse pointer over the window.
  virtual void ShowPointer(bool visible) = 0;
  // A black canvas of the drawing area's size for the show to draw in. A
  // backend may lay it over the window's own image, so that presenting
  // copies nothing; the memory stays valid until the next call.
  virtual std::unique_ptr<Canvas> MakeCanvas(int width, int height) {
    return std::make_unique<Canvas>(width, height);
  }
  // Puts the given parts of the canvas on the screen.
  virtual void Present(const Canvas& canvas, std::span<const DirtyRect> areas) = 0;
  // A small picture kept on top of the window with its top-left corner at
  // (x, y), put on the screen with every Present; null removes it. Backends
  // that cannot show one ignore it.
  void SetOverlay(const Canvas* picture, int x, int y) { overlay_ = {picture, x, y}; }
  // Appends the events that arrived since the last call; never blocks.
  virtual void PollEvents(std::vector<WindowEvent>* events) = 0;
  // The display's refresh rate in hertz, or 0 if unknown.
  virtual double RefreshRate() const = 0;
  // Blocks for that long; no window event is handled meanwhile.
  virtual void Block(std::chrono::nanoseconds duration) = 0;
  // A message for the user in a box owned by that window (0: none); this
  // default, for backends without boxes, prints it.
  virtual void ShowMessage(std::uint64_t /*owner*/, const std::string& title, const std::string& text) {
    std::printf("%s: %s\n", title.c_str(), text.c_str());
  }
  // The clock the pace is kept by.
  virtual std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now(); }

 protected:
  struct Overlay {
    const Canvas* picture = nullptr;
    int x = 0;
    int y = 0;
  };
  const Overlay& overlay() const { return overlay_; }

 private:
  Overlay overlay_;
};

// One window over every monitor of a desktop whose monitors may lie at
// negative coordinates (left of or above the primary one): the window covers
// their union, and each monitor's rectangle is given in window coordinates.
struct DesktopLayout {
  DirtyRect window;  // in desktop coordinates
  std::vector<DirtyRect> monitors;  // in window coordinates
};
DesktopLayout LayOutDesktop(std::span<const DirtyRect> monitors);

// Makes the backend this build was made with.
std::unique_ptr<WindowBackend> MakeWindowBackend();

// Steps per second at speed 1: the show's pace on screen.
inline constexpr double kStepsPerSecond = 50000;

struct PaceStats {
  std::int64_t steps = 0;
  std::int64_t frames = 0;
  double first_frame_ms = 0;  // from process start
  double frame_ms_p50 = 0;
  double frame_ms_p99 = 0;
  double frame_ms_max = 0;
};

enum class ShowMode {
  kOnce,     // the show: ends by a click or a character key, or by itself
  kForever,  // a screensaver hack: starts again after the end and on a resize
};

class FrmMain;

// One show's part of the window: a monitor's rectangle, or the whole window.
// The show draws in it as on a drawing area of its own, clipped to it.
class ShowPane final : public Surface {
 public:
  ShowPane(FrmMain& form, const DirtyRect& bounds) : form_(form), view_{bounds} {}

  const DirtyRect& view() const { return view_; }
  void CutTo(int width, int height) {
    view_.right = std::min(view_.right, width);
    view_.bottom = std::min(view_.bottom, height);
  }

  void Cls() override;
  void Line(int x0, int y0, int x1, int y1, Colour colour) override;
  void SetPixel(int x, int y, Colour colour) override;
  float ScaleWidth() const override { return static_cast<float>(view_.right - view_.left); }
  float ScaleHeight() const override { return static_cast<float>(view_.bottom - view_.top); }
  bool DoEvents() override;
  void Sleep(int milliseconds) override;
  void ShowEnded() override;

 private:
  FrmMain& form_;
  DirtyRect view_;
};

// frmMain: the window's handlers and the surface the show draws on. The show
// draws into a canvas; the pump, called at every step, is where the pace is
// kept: it talks to the window system only at frame boundaries, where it
// presents what changed and runs the handlers of the events that arrived.
//
// As a Surface, frmMain is its first pane: the whole window for the plain
// show, or the first monitor's rectangle when every monitor plays its own.
class FrmMain final : public Surface {
 public:
  // speed: multiple of the normal pace; 0 means as fast as the machine goes.
  FrmMain(WindowBackend& backend, WindowSettings settings, double speed, ShowMode mode = ShowMode::kOnce);

  // Creates the window; false with a reason if it cannot be had.
  bool Create(std::string* error);

  // The Load handler: hides the pointer, shows the window and plays the show
  // (scenes 1 to last_scene) on this window, or through a surface in front of
  // it such as a draw-call log. Returns how the show ended.
  ShowOutcome Load(Surface* drawn_through = nullptr, int last_scene = kSceneCount);

  // The other three handlers.
  void Click() { Unload(); }
  void KeyPress() { Unload(); }
  void Unload();

  PaceStats Stats() const;

  // Shows the frame rate and the steps per second in the top-left corner,
  // on top of the picture and never in it.
  void ShowFrameRate() { show_frame_rate_ = true; }

  // Surface: the first pane.
  void Cls() override { panes_[0]->Cls(); }
  void Line(int x0, int y0, int x1, int y1, Colour colour) override { panes_[0]->Line(x0, y0, x1, y1, colour); }
  void SetPixel(int x, int y, Colour colour) override { panes_[0]->SetPixel(x, y, colour); }
  float ScaleWidth() const override { return panes_[0]->ScaleWidth(); }
  float ScaleHeight() const override { return panes_[0]->ScaleHeight(); }
  bool DoEvents() override { return panes_[0]->DoEvents(); }
  void Sleep(int milliseconds) override { panes_[0]->Sleep(milliseconds); }
  void ShowEnded() override { panes_[0]->ShowEnded(); }

 private:
  friend class ShowPane;
  using Clock = std::chrono::steady_clock;

  // One step of the pace: false once a handler has ended the program.
  bool Pump() {
    ++steps_;
    if (--steps_until_frame_ > 0) return true;
    return FrameBoundary();
  }
  bool PaneDoEvents() { return lockstep_ ? !ended_ : Pump(); }
  void PaneSleep(int milliseconds);
  void PaneShowEnded() {
    if (!lockstep_) Present();
  }

  void LayOut();
  void KeepPictureAcrossResize();
  // Someone else's window (a daemon's, a preview's parent) keeps its pointer.
  bool OwnsPointer() const { return !settings_.foreign && settings_.preview_parent == 0; }
  ShowOutcome RunLockstep(Surface* drawn_through, int last_scene);
  bool FrameBoundary();
  void Pause(int milliseconds);
  void Present();
  void HandleEvents();
  void RecordFrame(Clock::time_point now);
  bool UpdateOverlay(Clock::time_point now);
  std::int64_t StepsDueBy(Clock::time_point when) const;

  WindowBackend& backend_;
  WindowSettings settings_;
  double steps_per_second_;  // 0: no pace
  ShowMode mode_;
  bool lockstep_ = false;  // several panes, stepped together by RunLockstep
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<DirtyTiles> dirty_;
  std::vector<std::unique_ptr<ShowPane>> panes_;
  std::vector<DirtyRect> dirty_rects_;
  std::vector<WindowEvent> events_;

  bool ended_ = false;  // a handler has ended the program
  bool resized_ = false;
  int pending_pause_ms_ = 0;
  std::int64_t steps_ = 0;
  std::int64_t steps_until_frame_ = 1;  // the first step is a frame boundary
  Clock::duration frame_period_{};
  Clock::time_point pace_origin_{};  // when step 0 was due; moves on by each pause
  Clock::time_point next_frame_{};
  Clock::time_point last_present_{};
  std::vector<float> frame_ms_;
  double first_frame_ms_ = -1;

  bool show_frame_rate_ = false;
  std::unique_ptr<Canvas> overlay_;
  Clock::time_point overlay_since_{};
  std::int64_t overlay_frames_ = 0;
  std::int64_t overlay_steps_ = 0;
};

}  // namespace curveshow
