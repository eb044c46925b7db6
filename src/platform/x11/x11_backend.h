// The X11 backend, through SDL2 and Xlib. Its parts, shared by its files:
//
// x11_backend.cpp  the connections, the contract's calls and the loop
// x11_window.cpp   the window and its placement, a daemon's window adopted,
//                  the monitors and their changes (RandR)
// x11_shm.cpp      the image: shared with the server, or SDL's surface
// x11_input.cpp    the events: keys, clicks, moves, visibility, the window gone
// desktop.*, shared_image.*, x_errors.*: what the server says of the
// desktop, the shared image, and X errors noted in one place.
//
// Supports: a borderless window over one monitor or every monitor, an
// ordinary window placed by X11's geometry (WxH+X+Y, also from the right or
// the bottom), drawing into a window someone else made (a screensaver
// daemon's, the root window), the display's power state (DPMS) and the
// window being covered as hidden, monitors that come, go or change (the
// window laid over the new desktop, and the show told).
// Ignores: the layer (a wallpaper is the root window, a screensaver an
// ordinary full-screen window).
// Depends on: SDL2 (the window, its events), Xlib with the XShm, DPMS,
// Xinerama and RandR extensions, and XCB under Xlib for sending frames.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/power_watch.h"
#include "platform/window_system.h"
#include "platform/x11/shared_image.h"

namespace curveshow {

class X11Backend final : public WindowBackend {
 public:
  X11Backend(const DrawTarget& target, const StopRequest& stop) : target_(target), stop_(stop) {}
  ~X11Backend() override;

  bool Create(const WindowSettings& settings, std::string* error) override;
  bool OwnsWindow() const override { return target_.kind == DrawTarget::Kind::kNewWindow; }
  void Show() override;
  void DrawingSize(int* width, int* height) const override;
  std::vector<Rect> Monitors() const override;
  void ShowPointer(bool visible) override;
  WindowImage Image() override;
  void Present(std::span<const Rect> areas) override;
  void PollEvents(std::vector<WindowEvent>* events) override;
  double RefreshRate() const override;
  bool PowerNews() const override { return power_ && power_->fd() >= 0; }

 private:
  using Clock = std::chrono::steady_clock;
  struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
  };

  // x11_backend.cpp
  bool Connect(std::string* error);
  void WaitUntil(Clock::time_point at, bool on_events) override;
  bool DisplayOff();
  // Tells of the root's monitors that windows cover or no longer cover;
  // true while they cover every one.
  bool RootCovered(std::vector<WindowEvent>* events);
  // x11_window.cpp
  bool MakeWindow(const WindowSettings& settings, std::string* error);
  void KeepPlacedCorner();
  bool AdoptForeignWindow(std::uint64_t id, std::string* error);
  void WatchWindow();
  std::vector<Rect> DesktopMonitors() const;
  void WatchMonitors();
  bool MonitorsChanged();
  void DisplayChanged(std::vector<WindowEvent>* events);
  // x11_shm.cpp
  void Convert(const Rect& r);
  // x11_input.cpp
  void Translate(const SDL_Event& e, std::vector<WindowEvent>* events);

  const DrawTarget target_;
  const StopRequest& stop_;  // cuts connecting short
  WindowSettings settings_;
  bool initialised_ = false;  // SDL's video

  // Two connections to the server. Ours is opened before SDL's and closed
  // last, for what SDL does not tell: the heads, the display's power, the
  // monitors' changes, a window to adopt. SDL's is lent by SDL for as long
  // as its window lives (null before Show, or when SDL is not on X11): the
  // window, its events and the shared image go through it, and the sleep
  // watches it.
  std::unique_ptr<Display, CloseDisplay> own_;
  Display* sdl_ = nullptr;
  SDL_Window* window_ = nullptr;
  Window x_window_ = 0;  // the window SDL made or adopted

  // The monitors' changes, as RandR's events on our connection.
  int randr_event_ = -1;   // RandR's first event code, or -1 without it
  bool own_news_ = false;  // our connection had something to read
  Clock::time_point own_read_{};

  // The image: shared with the server while it can; else SDL's surface, or
  // our own copy converted as it is presented.
  bool share_ = false;
  std::unique_ptr<SharedImage> image_;
  SDL_Surface* surface_ = nullptr;
  bool surface_stale_ = false;          // surface_ no longer matches the window
  std::vector<std::uint32_t> private_;  // the picture, when surface_ is not 0x00RRGGBB
  std::vector<SDL_Rect> sdl_rects_;

  // What the window's state was last reported as.
  bool unmapped_ = false;  // hidden or minimised
  bool obscured_ = false;  // every pixel of it covered by other windows
  bool hidden_ = false;    // as last reported
  bool window_destroyed_ = false;
  bool dpms_ = false;  // the server can say whether the display is powered down
  bool display_off_ = false;
  Clock::time_point dpms_asked_{};
  std::vector<bool> covered_;  // the root's monitors hidden by windows
  Clock::time_point covered_asked_{};

  // The power supply, watched unless the show plays on battery as on mains.
  std::unique_ptr<PowerWatch> power_;
  bool power_news_ = false;  // its descriptor had something to read

  // news_: SDL's connection had something to read since SDL last looked.
  bool news_ = false;
  Clock::time_point pumped_{};
  static constexpr std::chrono::milliseconds kPumpAtLeast{100};
};

}  // namespace curveshow
