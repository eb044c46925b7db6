// The X11 backend's connections to the server, the contract's calls that
// are neither the window's, the image's nor the input's, and the loop that
// drives the show.
#include "platform/x11/x11_backend.h"

#include <SDL_syswm.h>
#include <X11/extensions/dpms.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backends.h"
#include "platform/x11/desktop.h"
#include "platform/x11/x_errors.h"

namespace curveshow {
namespace {

bool X11Available() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

void Hint(const char* name, const char* value) { SDL_SetHintWithPriority(name, value, SDL_HINT_OVERRIDE); }

// Where the session has no bus, SDL's D-Bus client would start one of its
// own (dbus-launch --autolaunch): a daemon that outlives the show, and a
// tenth of a second before its first frame. The show does without what
// needs a session bus: libdbus is given an address it cannot open.
void LaunchNoSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    struct stat bus {};
    if (stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode)) return;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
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
  explicit ConnectDeadline(const StopRequest& stop) : exit_on_stop_(stop, 0) {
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

}  // namespace

X11Backend::~X11Backend() {
  // With the server gone, letting go of the window would wait for it
  // forever; the process ends soon anyway.
  if (XDisconnected()) {
    if (image_) image_->Abandon();
    (void)own_.release();
    return;
  }
  image_.reset();
  if (window_) SDL_DestroyWindow(window_);
  if (initialised_) SDL_Quit();
  own_.reset();
}

bool X11Backend::Create(const WindowSettings& settings, std::string* error) {
  settings_ = settings;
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
    const ConnectDeadline deadline(stop_);
    if (!Connect(error)) return false;
  }
  NoteXErrors(own_.get());
  WatchMonitors();
  if (settings.on_battery != OnBattery::kPlay) power_ = PowerWatch::Start();
  return OwnsWindow() ? MakeWindow(settings, error) : AdoptForeignWindow(target_.id, error);
}

// Opens our connection and SDL's video on the X display. SDL would fall
// back on another driver and play to nobody (its offscreen one), or show
// nothing (its Wayland one has no software framebuffer; Wayland has a
// backend of its own): the driver is X11's, or none.
bool X11Backend::Connect(std::string* error) {
  if (!X11Available()) {
    *error = "no display to open a window on (DISPLAY is not set); use --headless to render without one";
    return false;
  }
  own_.reset(XOpenDisplay(nullptr));
  Hint(SDL_HINT_VIDEODRIVER, "x11");
  LaunchNoSessionBus();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot open a window: ") + SDL_GetError() + "; use --headless to render without a display";
    return false;
  }
  initialised_ = true;
  return true;
}

void X11Backend::Show() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    sdl_ = info.info.x11.display;
    x_window_ = info.info.x11.window;
    NoteXErrors(sdl_);
    WatchXWindow(x_window_);
    WatchWindow();
    share_ = XShmQueryExtension(sdl_);
    int event_base = 0, error_base = 0;
    dpms_ = own_ && DPMSQueryExtension(own_.get(), &event_base, &error_base) && DPMSCapable(own_.get());
  }
  if (OwnsWindow()) {
    KeepPlacedCorner();
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    SDL_StartTextInput();
  }
  SDL_PumpEvents();
}

double X11Backend::RefreshRate() const {
  SDL_DisplayMode mode;
  const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

// Between frames the program sleeps, once a frame, and the sleep watches
// the X connections: whether anything arrived meanwhile is then known
// without asking, and a window nobody can see wakes for it. A stop signal
// cuts the sleep short, and the show hears of it at once. SDL's connection
// and ours (which brings the monitors' changes) are watched: what arrives
// is noted for the next PollEvents and, when on_events, ends the sleep.
void X11Backend::WaitUntil(Clock::time_point at, bool on_events) {
  for (;;) {
    const auto left = at - Clock::now();
    if (left <= Clock::duration::zero()) return;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    pollfd sockets[3] = {{sdl_ ? ConnectionNumber(sdl_) : -1, POLLIN, 0},
                         {own_ && randr_event_ >= 0 ? ConnectionNumber(own_.get()) : -1, POLLIN, 0},
                         {power_ ? power_->fd() : -1, power_ ? power_->fd_events() : short{0}, 0}};
    if (news_) sockets[0].fd = -1;      // already known: not watched again
    if (own_news_) sockets[1].fd = -1;  // (poll skips negative descriptors)
    if (power_news_) sockets[2].fd = -1;
    const int ready = ppoll(sockets, 3, &wait, nullptr);
    if (ready <= 0) return;  // the time, or a signal
    news_ = news_ || sockets[0].revents != 0;
    own_news_ = own_news_ || sockets[1].revents != 0;
    power_news_ = power_news_ || sockets[2].revents != 0;
    if (on_events) return;
  }
}

// Whether the display is powered down (DPMS standby, suspend or off). It
// is asked at most once a second: each question is a round trip.
bool X11Backend::DisplayOff() {
  if (!dpms_) return false;
  const auto now = Clock::now();
  if (now - dpms_asked_ < std::chrono::seconds(1)) return display_off_;
  dpms_asked_ = now;
  CARD16 level = DPMSModeOn;
  BOOL enabled = False;
  display_off_ = DPMSInfo(own_.get(), &level, &enabled) && enabled && level != DPMSModeOn;
  return display_off_;
}

// Which of the root window's monitors windows hide, for a wallpaper or a
// show drawn into the root (X tells of no window covered by its children).
// Asked at most once a second.
bool X11Backend::RootCovered(std::vector<WindowEvent>* events) {
  if (!own_ || x_window_ != DefaultRootWindow(own_.get())) return false;
  const auto now = Clock::now();
  if (now - covered_asked_ >= std::chrono::seconds(1)) {
    covered_asked_ = now;
    std::vector<bool> covered = CoveredMonitors(own_.get(), DesktopMonitors());
    covered_.resize(covered.size(), false);
    for (std::size_t i = 0; i < covered.size(); ++i) {
      if (covered[i] == covered_[i]) continue;
      const auto kind = covered[i] ? WindowEvent::Kind::kMonitorCovered : WindowEvent::Kind::kMonitorShown;
      events->push_back({.kind = kind, .monitor = static_cast<int>(i)});
    }
    covered_ = std::move(covered);
  }
  return !covered_.empty() && std::all_of(covered_.begin(), covered_.end(), [](bool c) { return c; });
}

// X11 has no preview children to make: a parent is drawn into as it is;
// a wallpaper draws into the root window.
const BackendEntry kX11Row = {"x11", "X11", X11Available, [](DrawTarget::Kind) { return true; },
                              [](const DrawTarget& target, const StopRequest& stop) -> std::unique_ptr<WindowBackend> {
                                return std::make_unique<X11Backend>(target, stop);
                              }};

}  // namespace curveshow
