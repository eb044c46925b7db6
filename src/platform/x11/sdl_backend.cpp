// The X11 backend, through SDL2: a borderless window covering the desktop
// (or an ordinary window, or a screensaver daemon's). On X11 the picture
// lives in an image shared with the X server (see shared_image.h); where the
// server cannot share memory, it goes through SDL's window surface.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/dpms.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backends.h"
#include "platform/stop_signals.h"
#include "platform/x11/desktop.h"
#include "platform/x11/shared_image.h"
#include "platform/x11/x_errors.h"
#include "window/desktop_layout.h"

namespace curveshow {
namespace {

bool X11Available() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// A server that accepts the connection and never answers would keep Xlib
// waiting for ever: connecting is given this long, and a stop signal ends
// the wait (and the program, whose outputs have no names yet) at once.
constexpr unsigned kConnectSeconds = 10;
char g_no_answer[256];

extern "C" void OnConnectTimeout(int) {
  if (write(STDERR_FILENO, g_no_answer, std::strlen(g_no_answer)) < 0) {
    // nothing more can be said
  }
  _exit(1);
}

class ConnectDeadline {
 public:
  ConnectDeadline() : exit_on_stop_(0) {
    const char* name = std::getenv("DISPLAY");
    std::snprintf(g_no_answer, sizeof g_no_answer, "curveshow: the X display '%s' did not answer within %u seconds\n",
                  name ? name : "", kConnectSeconds);
    struct sigaction action {};
    action.sa_handler = OnConnectTimeout;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, &previous_);
    alarm(kConnectSeconds);
  }
  ~ConnectDeadline() {
    alarm(0);
    sigaction(SIGALRM, &previous_, nullptr);
  }
  ConnectDeadline(const ConnectDeadline&) = delete;
  ConnectDeadline& operator=(const ConnectDeadline&) = delete;

 private:
  ExitOnStop exit_on_stop_;
  struct sigaction previous_ {};
};

class SdlBackend final : public WindowBackend {
 public:
  explicit SdlBackend(const DrawTarget& target) : target_(target) {}
  ~SdlBackend() override {
    // With the server gone, letting go of the window would wait for it
    // forever; the process ends soon anyway.
    if (XDisconnected()) {
      if (image_) image_->Abandon();
      return;
    }
    image_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (initialised_) SDL_Quit();
    if (x_) XCloseDisplay(x_);
  }

  bool Create(const WindowSettings& settings, std::string* error) override {
    // These are the program's choices, whatever the environment says to
    // SDL. The software path copies only the changed rectangles; the
    // accelerated one uploads and draws the whole window every frame.
    Hint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Hint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL keeps the screen saver and the display's power saving off while a
    // window is open (and asks the session bus to inhibit them too); only
    // the show the user started may do that.
    Hint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, settings.keep_display_awake ? "0" : "1");
    // Signals are the program's to handle.
    Hint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Before SDL connects: it keeps the handler it finds, and puts it back
    // when it quits, while errors about a window it lets go of may still
    // be on their way.
    NoteXErrors();
    {
      const ConnectDeadline deadline;
      if (X11Available()) x_ = XOpenDisplay(nullptr);
      if (!InitVideo(error)) return false;
    }
    NoteXErrors(x_);
    if (!OwnsWindow()) return AdoptForeignWindow(target_.id, error);

    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    Rect place = Rect::At(SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, settings.width, settings.height);
    if (settings.placed) {
      // From the right or the bottom: from the far edges of the whole
      // desktop, as X11's geometry is.
      const Rect desktop =
          settings.from_right || settings.from_bottom ? LayOutDesktop(DesktopMonitors()).window : Rect{};
      const int left = settings.from_right ? desktop.right - settings.left - settings.width : settings.left;
      const int top = settings.from_bottom ? desktop.bottom - settings.top - settings.height : settings.top;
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
      if (x_ && WindowManagerRunning(x_)) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow(settings.caption, place.left, place.top, std::max(place.width(), 1),
                               std::max(place.height(), 1), flags);
    if (!window_) {
      *error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    return true;
  }

  void Show() override {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
      Display* const display = info.info.x11.display;
      sdl_display_ = display;
      NoteXErrors(display);
      x_window_ = info.info.x11.window;
      WatchXWindow(x_window_);
      // Told when nothing of the window can be seen any more, and again
      // when something can, as raw X events.
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, info.info.x11.window, &attributes)) {
        XSelectInput(display, info.info.x11.window, attributes.your_event_mask | VisibilityChangeMask);
      }
      SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
      if (XShmQueryExtension(display)) {
        shm_display_ = display;
        shm_window_ = info.info.x11.window;
      }
      int event_base = 0, error_base = 0;
      dpms_ = x_ && DPMSQueryExtension(x_, &event_base, &error_base) && DPMSCapable(x_);
    }
    if (OwnsWindow()) {
      SDL_ShowWindow(window_);
      SDL_RaiseWindow(window_);
      SDL_StartTextInput();
    }
    SDL_PumpEvents();
  }

  // X11 has no preview children to make: a parent is drawn into as it is.
  bool OwnsWindow() const override { return target_.kind == DrawTarget::Kind::kNewWindow; }

  void DrawingSize(int* width, int* height) const override { SDL_GetWindowSizeInPixels(window_, width, height); }

  std::vector<Rect> Monitors() const override {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window_, &wx, &wy);
    std::vector<Rect> monitors;
    for (const Rect& m : DesktopMonitors()) monitors.push_back(m.Moved(-wx, -wy));
    return monitors;
  }

  void ShowPointer(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  // On the usual 32-bit X window the image is shared with the server; else
  // SDL's window surface, or, where that is not 0x00RRGGBB, a copy of our
  // own converted as it is presented.
  WindowImage Image() override {
    int width = 0, height = 0;
    DrawingSize(&width, &height);
    image_.reset();
    private_.clear();
    if (shm_display_) {
      image_ = SharedImage::Make(shm_display_, shm_window_, width, height);
      if (image_) return {image_->pixels(), width, height, width};
      shm_display_ = nullptr;  // given up on for good: SDL's surface serves
    }
    surface_ = SDL_GetWindowSurface(window_);
    surface_stale_ = false;
    if (!surface_) return {};
    if (IsRedHigh32(surface_->format) && !SDL_MUSTLOCK(surface_)) {
      return {static_cast<std::uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch / 4};
    }
    private_.assign(static_cast<std::size_t>(surface_->w) * surface_->h, 0);
    return {private_.data(), surface_->w, surface_->h, surface_->w};
  }

  void Present(std::span<const Rect> areas) override {
    if (image_) {
      for (const Rect& a : areas) image_->Put(a);
      image_->Send();
      return;
    }
    if (!surface_ || surface_stale_) return;  // a resized window waits for its new image
    sdl_rects_.clear();
    for (const Rect& a : areas) {
      const Rect r = a.Intersect({0, 0, surface_->w, surface_->h});
      if (r.empty()) continue;
      sdl_rects_.push_back({r.left, r.top, r.width(), r.height()});
      if (!private_.empty()) Convert(r);
    }
    SDL_UpdateWindowSurfaceRects(window_, sdl_rects_.data(), static_cast<int>(sdl_rects_.size()));
  }

  void PollEvents(std::vector<WindowEvent>* events) override {
    using Kind = WindowEvent::Kind;
    if (XDisconnected()) {
      events->push_back({Kind::kDisconnected});
      return;  // and SDL is not asked again: its display is dead
    }
    // SDL's every look reads the socket several times and finds nothing on
    // nearly every frame: it is asked only when something may have come (the
    // socket woke the sleep, Xlib or SDL holds events), and now and then
    // anyway, for whatever SDL keeps time for itself.
    const auto now = std::chrono::steady_clock::now();
    const bool may_have_news = news_ || !sdl_display_ || XQLength(sdl_display_) > 0 ||
                               SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || now - pumped_ >= kPumpAtLeast;
    SDL_Event e;
    if (may_have_news) {
      news_ = false;
      pumped_ = now;
    }
    while (may_have_news && SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_SYSWMEVENT:
          if (e.syswm.msg->subsystem == SDL_SYSWM_X11) {
            const XEvent& x = e.syswm.msg->msg.x11.event;
            if (x.type == VisibilityNotify) obscured_ = x.xvisibility.state == VisibilityFullyObscured;
            if (x.type == DestroyNotify && x.xdestroywindow.window == x_window_) window_destroyed_ = true;
          }
          break;
        case SDL_MOUSEBUTTONUP: events->push_back({Kind::kClick}); break;
        case SDL_MOUSEMOTION: events->push_back({Kind::kPointerMoved, e.motion.xrel, e.motion.yrel}); break;
        case SDL_TEXTINPUT: events->push_back({Kind::kKeyPress}); break;
        case SDL_KEYDOWN:
          if (ProducesControlCharacter(e.key.keysym)) events->push_back({Kind::kKeyPress});
          break;
        case SDL_QUIT: events->push_back({Kind::kClose}); break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: events->push_back({Kind::kClose}); break;
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_MINIMIZED: unmapped_ = true; break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
              unmapped_ = false;
              events->push_back({Kind::kExposed});
              break;
            case SDL_WINDOWEVENT_FOCUS_LOST: events->push_back({Kind::kDeactivated}); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              // SDL's surface no longer matches the window; it stays until
              // the next Image, as the contract wants.
              surface_stale_ = !image_;
              events->push_back({Kind::kResized});
              events->push_back({Kind::kExposed});
              break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_FOCUS_GAINED: events->push_back({Kind::kExposed}); break;
            default: break;
          }
          break;
        default: break;
      }
    }
    // A window destroyed under us: a daemon ending its hack does that, a
    // moment after its SIGTERM.
    if (window_destroyed_ || XWindowGone()) events->push_back({Kind::kClose});
    const bool hidden = unmapped_ || obscured_ || DisplayOff();
    if (hidden != hidden_) {
      hidden_ = hidden;
      events->push_back({hidden ? Kind::kHidden : Kind::kShown});
    }
  }

  double RefreshRate() const override {
    SDL_DisplayMode mode;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
    return mode.refresh_rate;
  }

  // Between frames the program sleeps, once a frame, and the sleep watches
  // the X connection: whether anything arrived meanwhile is then known
  // without asking, and a window nobody can see wakes for it. A stop signal
  // cuts the sleep short, and the show hears of it at once.
  void Run(FrameSource& source) override {
    for (;;) {
      const FrameSource::Next next = source.Frame();
      if (next.ended) return;
      SleepUntil(next.at, next.on_events);
    }
  }

 private:
  // Opens the video subsystem on a real display. SDL would fall back on its
  // offscreen driver and play to nobody, so the driver is chosen here: X11
  // (SDL's Wayland driver has no software framebuffer and shows nothing;
  // Wayland has a backend of its own).
  bool InitVideo(std::string* error) {
    std::vector<const char*> drivers;
    if (X11Available()) drivers.push_back("x11");
    if (drivers.empty()) {
      *error = "no display to open a window on (DISPLAY is not set); use --headless to render without one";
      return false;
    }
    std::string why;
    for (const char* driver : drivers) {
      Hint(SDL_HINT_VIDEODRIVER, driver);
      if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        initialised_ = true;
        return true;
      }
      why = SDL_GetError();
    }
    *error = "cannot open a window: " + why + "; use --headless to render without a display";
    return false;
  }

  // The monitors on the desktop: the X server's heads, or SDL's displays.
  std::vector<Rect> DesktopMonitors() const {
    std::vector<Rect> bounds;
    if (x_) bounds = XineramaMonitors(x_);
    if (bounds.empty()) {
      for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) == 0) bounds.push_back(Rect::At(b.x, b.y, b.w, b.h));
      }
    }
    return bounds;
  }

  // Draws into a window someone else made: a screensaver daemon's, or the
  // root window. Its size changes arrive as ordinary window events once we
  // ask the X server for them.
  bool AdoptForeignWindow(std::uint64_t id, std::string* error) {
    if (!x_) {
      *error = "cannot open the X display";
      return false;
    }
    if (id == 0) id = DefaultRootWindow(x_);
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(id));
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x_, static_cast<Window>(id), &attributes)) {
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

  // A key counts when it produces a character. Printable characters arrive
  // as text input; these produce control characters and arrive only as key
  // presses: Enter, Escape, Backspace, Tab and Ctrl with a letter.
  static bool ProducesControlCharacter(const SDL_Keysym& key) {
    switch (key.sym) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
      case SDLK_ESCAPE:
      case SDLK_BACKSPACE:
      case SDLK_TAB: return true;
      default: return (key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT) && key.sym >= SDLK_a && key.sym <= SDLK_z;
    }
  }

  // Sleeps until at, watching the X connection: what arrives is noted for
  // the next PollEvents and, when on_events, ends the sleep.
  void SleepUntil(std::chrono::steady_clock::time_point at, bool on_events) {
    for (;;) {
      const auto left = at - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero()) return;
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
      pollfd socket{sdl_display_ ? ConnectionNumber(sdl_display_) : -1, POLLIN, 0};
      const bool watch = sdl_display_ && !news_;
      const int ready = ppoll(watch ? &socket : nullptr, watch ? 1 : 0, &wait, nullptr);
      if (ready <= 0) return;  // the time, or a signal
      news_ = true;
      if (on_events) return;
    }
  }

  static void Hint(const char* name, const char* value) { SDL_SetHintWithPriority(name, value, SDL_HINT_OVERRIDE); }

  static bool IsRedHigh32(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000 && f->Gmask == 0x0000ff00 && f->Bmask == 0x000000ff;
  }

  // Whether the display is powered down (DPMS standby, suspend or off). It
  // is asked at most once a second: each question is a round trip.
  bool DisplayOff() {
    if (!dpms_) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - dpms_asked_ < std::chrono::seconds(1)) return display_off_;
    dpms_asked_ = now;
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    display_off_ = DPMSInfo(x_, &level, &enabled) && enabled && level != DPMSModeOn;
    return display_off_;
  }

  // Our 0x00RRGGBB copy into a window surface of another format.
  void Convert(const Rect& r) {
    const std::size_t from = static_cast<std::size_t>(r.top) * surface_->w + r.left;
    auto* to = static_cast<Uint8*>(surface_->pixels) + static_cast<std::size_t>(r.top) * surface_->pitch +
               static_cast<std::size_t>(r.left) * surface_->format->BytesPerPixel;
    const bool locked = SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) == 0;
    SDL_ConvertPixels(r.width(), r.height(), SDL_PIXELFORMAT_RGB888, private_.data() + from, surface_->w * 4,
                      surface_->format->format, to, surface_->pitch);
    if (locked) SDL_UnlockSurface(surface_);
  }

  const DrawTarget target_;
  bool initialised_ = false;
  bool unmapped_ = false;  // hidden or minimised
  bool obscured_ = false;  // every pixel of it covered by other windows
  bool hidden_ = false;    // as last reported
  bool dpms_ = false;      // the server can say whether the display is powered down
  bool display_off_ = false;
  std::chrono::steady_clock::time_point dpms_asked_{};
  Display* x_ = nullptr;  // our own connection, for what SDL does not tell
  Window x_window_ = 0;   // the window SDL made or adopted
  bool window_destroyed_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  bool surface_stale_ = false;          // surface_ no longer matches the window
  std::vector<std::uint32_t> private_;  // the picture, when surface_ is not 0x00RRGGBB
  // On X11 with shared memory: the display and window SDL opened, and the image.
  Display* shm_display_ = nullptr;
  Window shm_window_ = 0;
  std::unique_ptr<SharedImage> image_;
  std::vector<SDL_Rect> sdl_rects_;
  // SDL's X connection, watched while sleeping; news_: it had something to
  // read since SDL last looked.
  Display* sdl_display_ = nullptr;
  bool news_ = false;
  std::chrono::steady_clock::time_point pumped_{};
  static constexpr std::chrono::milliseconds kPumpAtLeast{100};
};

}  // namespace

// X11 has no preview children to make: a parent is drawn into as it is.
const BackendEntry kX11Row = {
    "x11", "X11", X11Available, [](DrawTarget::Kind) { return true; },
    [](const DrawTarget& target) -> std::unique_ptr<WindowBackend> { return std::make_unique<SdlBackend>(target); }};

}  // namespace curveshow
