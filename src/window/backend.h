// What a window system must do for the show, and no more: open the window,
// lend its picture's memory, put changed areas on the screen, report raw
// events, hide the pointer, list the monitors and run its own loop, which
// drives the show a frame at a time. Everything the show decides (the pace,
// which events end it, a real mouse move, the overlay, colour order) lives
// above this, in FrmMain.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "render/rect.h"
#include "window/window_settings.h"

namespace curveshow {

// What the window system reports.
struct WindowEvent {
  enum class Kind {
    kClick,           // a mouse button released over the window
    kKeyPress,        // a key that produces a character
    kClose,           // the window manager (or a signal) asks the window to close
    kExposed,         // part of the window must be shown again
    kResized,         // the drawing area has a new size; the old image is gone
    kPointerMoved,    // the pointer moved by (dx, dy) pixels
    kDeactivated,     // the window lost the focus to another
    kHidden,          // nothing of the window can be seen: covered, unmapped, minimised, display off
    kShown,           // some of it can be seen again
    kDisplayChanged,  // monitors came, went or changed their size: lay the window out again
    kDisconnected,    // the window system itself went away
    kOnMains,         // the machine runs on mains (or has no battery)
    kOnBattery,       // it runs on battery
    kPowerSaver,      // the user chose to save power, whatever feeds it
    kMonitorCovered,  // a window wholly covers that monitor's part of the window
    kMonitorShown,    // and no longer does
  } kind;
  int dx = 0;
  int dy = 0;
  int monitor = 0;  // for the monitor's events: its index in Monitors()

  friend bool operator==(const WindowEvent&, const WindowEvent&) = default;
};

// The event that tells of that power state.
constexpr WindowEvent PowerEvent(PowerState state) {
  switch (state) {
    case PowerState::kBattery: return {WindowEvent::Kind::kOnBattery};
    case PowerState::kPowerSaver: return {WindowEvent::Kind::kPowerSaver};
    case PowerState::kMains: break;
  }
  return {WindowEvent::Kind::kOnMains};
}

// The window's picture in memory: 32-bit pixels 0x00RRGGBB, row after row,
// `stride` pixels apart. Null pixels: the backend keeps no image.
struct WindowImage {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// The show as a platform's loop drives it: each call runs one frame and says
// when it wants the next.
class FrameSource {
 public:
  using Clock = std::chrono::steady_clock;
  struct Next {
    bool ended = false;      // the show is over: no more calls
    Clock::time_point at{};  // call again at this time on the backend's clock
    bool on_events = false;  // or sooner, as soon as the window system has news
  };
  virtual Next Frame() = 0;

 protected:
  ~FrameSource() = default;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  // Creates the window, still hidden; false with a reason if it cannot.
  virtual bool Create(const WindowSettings& settings, std::string* error) = 0;
  // False when the show draws into a window someone else made (a
  // screensaver daemon's, a preview's parent): its input and pointer are
  // left alone.
  virtual bool OwnsWindow() const { return true; }
  // Shows the window; afterwards DrawingSize is the final size.
  virtual void Show() = 0;
  // Width and height of the drawing area in physical pixels.
  virtual void DrawingSize(int* width, int* height) const = 0;
  // Whether each monitor got a surface of its own (Wayland's layers): a show
  // then never lies across two of them.
  virtual bool SurfacePerMonitor() const { return false; }
  // The monitors' rectangles within the drawing area, in its coordinates,
  // the primary monitor first.
  virtual std::vector<Rect> Monitors() const {
    int width = 0, height = 0;
    DrawingSize(&width, &height);
    return {{0, 0, width, height}};
  }
  // Hides or shows the mouse pointer over the window.
  virtual void ShowPointer(bool visible) = 0;
  // The window's picture at the drawing area's size, black when new. It
  // stays valid until the next call, or until a kResized event.
  virtual WindowImage Image() = 0;
  // Puts those areas of the picture on the screen.
  virtual void Present(std::span<const Rect> areas) = 0;
  // Appends the events that arrived since the last call; never blocks.
  virtual void PollEvents(std::vector<WindowEvent>* events) = 0;
  // The display's refresh rate in hertz, or 0 if unknown.
  virtual double RefreshRate() const = 0;
  // The clock the pace is kept by.
  virtual std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now(); }
  // Whether the power supply's changes arrive as events that end a wait
  // for news; otherwise a show that stands still looks now and then.
  virtual bool PowerNews() const { return false; }
  // The window system's own loop: calls source.Frame() until it says the
  // show is over, waiting in between as it asks, and returns then. What
  // arrives meanwhile is left for PollEvents. Only a system whose loop is
  // not ours (a page's) has another.
  virtual void Run(FrameSource& source) {
    for (;;) {
      const FrameSource::Next next = source.Frame();
      if (next.ended) return;
      WaitUntil(next.at, next.on_events);
    }
  }

 protected:
  // Waits until `at`, or, when on_events, until the window system has news;
  // a stop signal ends the wait at once. What arrives is noted for
  // PollEvents.
  virtual void WaitUntil(std::chrono::steady_clock::time_point at, bool on_events) = 0;
};

}  // namespace curveshow
