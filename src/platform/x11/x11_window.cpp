// The X11 window: made borderless over one monitor or every monitor, or
// ordinary and placed by X11's geometry; or someone else's window adopted
// (a screensaver daemon's, the root window); and the monitors on it.
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdio>

#include "platform/x11/desktop.h"
#include "platform/x11/x11_backend.h"
#include "window/desktop_layout.h"

namespace curveshow {

bool X11Backend::MakeWindow(const WindowSettings& settings, std::string* error) {
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  Rect place = Rect::At(SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, settings.width, settings.height);
  if (const auto& at = target_.place) {
    // From the right or the bottom: from the far edges of the whole
    // desktop, as X11's geometry is.
    const Rect desktop = at->from_right || at->from_bottom ? LayOutDesktop(DesktopMonitors()).window : Rect{};
    const int left = at->from_right ? desktop.right - at->left - settings.width : at->left;
    const int top = at->from_bottom ? desktop.bottom - at->top - settings.height : at->top;
    place = Rect::At(left, top, settings.width, settings.height);
  }
  if (settings.full_screen && settings.monitors != Monitors::kOne) {
    // One borderless window over the whole desktop; full-screen states
    // cover a single monitor.
    flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
    place = LayOutDesktop(DesktopMonitors()).window;
  } else if (settings.full_screen) {
    flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
    SDL_Rect display{0, 0, 0, 0};
    SDL_GetDisplayBounds(0, &display);
    place = Rect::At(display.x, display.y, display.w, display.h);
    // A window manager is asked for the full-screen state, which keeps
    // panels and docks off the show. Without one there is nobody to ask,
    // and SDL would wait a tenth of a second for an answer before the
    // first frame: a borderless window over the display is full screen.
    if (own_ && WindowManagerRunning(own_.get())) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  window_ = SDL_CreateWindow(settings.caption, place.left, place.top, std::max(place.width(), 1),
                             std::max(place.height(), 1), flags);
  if (!window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  return true;
}

// A window placed from the right or the bottom has its frame's corner at
// that distance from the desktop's, as X11 programs do: the window manager
// is told which corner the position names (the window's gravity), or it
// would put the frame's top-left there and push the window off the edge.
void X11Backend::KeepPlacedCorner() {
  const auto& at = target_.place;
  if (!at || !sdl_ || !(at->from_right || at->from_bottom)) return;
  XSizeHints hints{};
  long supplied = 0;
  XGetWMNormalHints(sdl_, x_window_, &hints, &supplied);
  hints.flags |= PWinGravity | USPosition;
  hints.win_gravity = !at->from_bottom ? NorthEastGravity : at->from_right ? SouthEastGravity : SouthWestGravity;
  XSetWMNormalHints(sdl_, x_window_, &hints);
}

// Draws into a window someone else made: a screensaver daemon's, or the
// root window. Its size changes arrive as ordinary window events once we
// ask the X server for them.
bool X11Backend::AdoptForeignWindow(std::uint64_t id, std::string* error) {
  if (!own_) {
    *error = "cannot open the X display";
    return false;
  }
  if (id == 0) id = DefaultRootWindow(own_.get());
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(id));
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(own_.get(), static_cast<Window>(id), &attributes)) {
    *error = std::string("there is no window ") + hex + " to draw into";
    return false;
  }
  window_ = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
  if (!window_) {
    *error = std::string("cannot draw into window ") + hex + ": " + SDL_GetError();
    return false;
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
      XSelectInput(info.info.x11.display, info.info.x11.window,
                   attributes.your_event_mask | StructureNotifyMask | ExposureMask);
    }
  }
  return true;
}

// Told when nothing of the window can be seen any more, and again when
// something can, as raw X events through SDL's connection.
void X11Backend::WatchWindow() {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(sdl_, x_window_, &attributes)) {
    XSelectInput(sdl_, x_window_, attributes.your_event_mask | VisibilityChangeMask);
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void X11Backend::DrawingSize(int* width, int* height) const { SDL_GetWindowSizeInPixels(window_, width, height); }

std::vector<Rect> X11Backend::Monitors() const {
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(window_, &wx, &wy);
  std::vector<Rect> monitors;
  for (const Rect& m : DesktopMonitors()) monitors.push_back(m.Moved(-wx, -wy));
  return monitors;
}

// The monitors on the desktop: the X server's heads, or SDL's displays.
std::vector<Rect> X11Backend::DesktopMonitors() const {
  std::vector<Rect> bounds;
  if (own_) bounds = XineramaMonitors(own_.get());
  if (bounds.empty()) {
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect b;
      if (SDL_GetDisplayBounds(i, &b) == 0) bounds.push_back(Rect::At(b.x, b.y, b.w, b.h));
    }
  }
  return bounds;
}

// Asks the server to tell our connection when the screen, its outputs or
// their CRTCs change: a monitor plugged in or out, a mode or layout changed.
void X11Backend::WatchMonitors() {
  int event_base = 0, error_base = 0;
  if (!own_ || !XRRQueryExtension(own_.get(), &event_base, &error_base)) return;
  randr_event_ = event_base;
  XRRSelectInput(own_.get(), DefaultRootWindow(own_.get()),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  XFlush(own_.get());
}

// Whether RandR said the monitors changed since the last look. Our
// connection is read when the sleep saw it wake, when Xlib already holds
// events for it, and now and then anyway (a show at full speed never
// sleeps); otherwise a look costs no system call.
bool X11Backend::MonitorsChanged() {
  if (!own_ || randr_event_ < 0) return false;
  Display* const display = own_.get();
  const auto now = Clock::now();
  if (!own_news_ && XEventsQueued(display, QueuedAlready) == 0 && now - own_read_ < kPumpAtLeast) return false;
  own_news_ = false;
  own_read_ = now;
  bool changed = false;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    XRRUpdateConfiguration(&event);  // Xlib's idea of the screen's size
    if (event.type == randr_event_ + RRScreenChangeNotify || event.type == randr_event_ + RRNotify) changed = true;
  }
  return changed;
}

// The monitors changed: a window of our own over every monitor is laid
// over the new desktop, and one over a single monitor over that monitor (a
// window manager keeps a full-screen window there itself). A window someone
// else made (a daemon's, the root) is sized by its maker; its panes follow
// the monitors all the same.
void X11Backend::DisplayChanged(std::vector<WindowEvent>* events) {
  const std::vector<Rect> monitors = DesktopMonitors();
  if (OwnsWindow() && settings_.full_screen && !monitors.empty()) {
    const bool managed = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    const Rect place = settings_.monitors != Monitors::kOne ? LayOutDesktop(monitors).window : monitors.front();
    if (!managed && !place.empty()) {
      SDL_SetWindowPosition(window_, place.left, place.top);
      SDL_SetWindowSize(window_, place.width(), place.height());
    }
  }
  // Over one monitor, a new size is only a resize, which the plain show
  // lives through with its picture; panes per monitor are laid out again.
  if (!OwnsWindow() || settings_.monitors != Monitors::kOne) events->push_back({WindowEvent::Kind::kDisplayChanged});
}

}  // namespace curveshow
