// The Wayland backend's connection to the compositor, the window contract's
// calls and the loop that drives the show.
#include "platform/wayland/wayland_backend.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/backends.h"

namespace curveshow {
namespace {

// How long the compositor has to answer: connecting, and each toplevel's
// first configure.
constexpr std::chrono::seconds kAnswerTime{5};
// A wait longer than this watches the display even when the show wants no
// news meanwhile, so that the compositor's pings are answered and its
// buffers taken back.
constexpr std::chrono::milliseconds kLongWait{250};

void IgnoreLibraryLog(const char*, va_list) {}

const wl_callback_listener kSyncListener = {
    [](void* answered, wl_callback*, std::uint32_t) { *static_cast<bool*>(answered) = true; }};

}  // namespace

// SIGINT and SIGTERM are held back while one lives, and let in only while
// the program waits: one that comes while it looks at the stop request, or
// runs a frame, cuts the next wait short instead of being missed by it.
class WaylandBackend::StopsHeld {
 public:
  explicit StopsHeld(sigset_t* waiting) {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, &before_);
    *waiting = before_;
    sigdelset(waiting, SIGINT);
    sigdelset(waiting, SIGTERM);
  }
  ~StopsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;

 private:
  sigset_t before_;
};

WaylandBackend::WaylandBackend(const StopRequest& stop) : stop_(stop) {}

WaylandBackend::~WaylandBackend() {
  for (auto& w : windows_) DestroyWindow(*w);
  for (auto* t : toplevels_) DestroyToplevel(t);
  if (toplevel_manager_) {
    zwlr_foreign_toplevel_manager_v1_stop(toplevel_manager_);
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(toplevel_manager_));
  }
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (pointer_) wl_pointer_destroy(pointer_);
  if (seat_) wl_seat_destroy(seat_);
  for (auto& o : outputs_) wl_output_destroy(o->output);
  if (idle_manager_) zwp_idle_inhibit_manager_v1_destroy(idle_manager_);
  if (layer_shell_ && zwlr_layer_shell_v1_get_version(layer_shell_) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION) {
    zwlr_layer_shell_v1_destroy(layer_shell_);
  } else if (layer_shell_) {
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layer_shell_));
  }
  if (fractional_manager_) wp_fractional_scale_manager_v1_destroy(fractional_manager_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (wm_base_) xdg_wm_base_destroy(wm_base_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  if (display_) wl_display_disconnect(display_);
  if (xkb_state_) xkb_state_unref(xkb_state_);
  if (xkb_keymap_) xkb_keymap_unref(xkb_keymap_);
  if (xkb_) xkb_context_unref(xkb_);
}

bool WaylandBackend::Create(const WindowSettings& settings, std::string* error) {
  settings_ = settings;
  if (settings.on_battery != OnBattery::kPlay) power_ = PowerWatch::Start();
  const char* named = std::getenv("WAYLAND_DISPLAY");
  const std::string name = named && *named ? named : "wayland-0";
  // libwayland's own complaints (no runtime folder, a broken connection)
  // would come before ours; ours say what failed in one line.
  wl_log_set_handler_client(IgnoreLibraryLog);
  {
    // connect() waits while the compositor's queue of connections is full.
    const ExitOnStop stop_ends_the_wait(stop_, 0);
    display_ = wl_display_connect(nullptr);
  }
  if (!display_) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string why = name[0] == '/'          ? std::strerror(errno)
                            : !runtime || !*runtime ? "XDG_RUNTIME_DIR is not set"
                            : runtime[0] != '/'     ? "XDG_RUNTIME_DIR is not an absolute path"
                                                    : std::strerror(errno);
    *error = "cannot connect to the Wayland display '" + name + "' (" + why + "); use --headless to render without one";
    return false;
  }
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  // Globals, then what the outputs and the seat say of themselves.
  const Clock::time_point limit = Clock::now() + kAnswerTime;
  Answer answer = Roundtrip(limit);
  if (answer == Answer::kYes) answer = Roundtrip(limit);
  if (answer != Answer::kYes) {
    return NoAnswer(
        answer,
        "the Wayland display '" + name + "' did not answer within " + std::to_string(kAnswerTime.count()) + " s",
        error);
  }
  if (!compositor_ || !shm_ || !wm_base_) {
    *error = "the Wayland compositor offers no xdg-shell windows or shared-memory buffers";
    return false;
  }
  // A full-screen show that asks for a layer gets one on every output where
  // the compositor has them; elsewhere (GNOME) a screensaver is a
  // full-screen window, and a wallpaper has nowhere to be.
  layered_ = settings.full_screen && settings.layer != Layer::kWindow && layer_shell_;
  if (settings.layer == Layer::kWallpaper && !layered_) {
    *error =
        "the Wayland compositor has no layers for a wallpaper (layer-shell: sway, Hyprland, KDE Plasma and river have "
        "them, GNOME has not)";
    return false;
  }

  std::vector<Output*> targets;
  if (layered_ || (settings.full_screen && settings.monitors != Monitors::kOne)) {
    for (auto& o : outputs_) targets.push_back(o.get());
  }
  if (targets.empty() && !layered_) targets.push_back(nullptr);
  for (Output* target : targets) MakeWindow(target);
  created_ = true;

  // Each toplevel's first configure says its size.
  answer = Await([this] { return AllConfigured(); }, Clock::now() + kAnswerTime);
  if (answer != Answer::kYes) return NoAnswer(answer, "the Wayland compositor did not configure the window", error);
  ApplySizes(false);
  return true;
}

void WaylandBackend::Show() {
  // A stop that comes while a frame runs cuts the next wait short, rather
  // than come between the frame's look at it and the wait.
  stops_held_ = std::make_unique<StopsHeld>(&waiting_mask_);
  // Black from the first frame: zero-filled buffers, the whole surface damaged.
  for (auto& w : windows_) {
    MakeBuffers(*w);
    w->damage.assign(1, {0, 0, w->width, w->height});
    Commit(*w);
  }
  // The compositor says which outputs the surfaces are on, and so their
  // scale. A stop meanwhile is the loop's to hear.
  const Clock::time_point limit = Clock::now() + kAnswerTime;
  if (Roundtrip(limit) == Answer::kYes) Roundtrip(limit);
  ApplySizes(false);
  shown_ = true;
}

void WaylandBackend::PollEvents(std::vector<WindowEvent>* events) {
  // The look at the display also looks at the power's descriptor, and
  // reads it when it had news.
  ReadDisplay(Clock::time_point{}, true);
  if (power_) power_->Poll(&events_, false);
  DropClosed();
  NoteHidden();
  events->insert(events->end(), events_.begin(), events_.end());
  events_.clear();
}

// The show's frames are timed by its own clock, and each commits what it
// presents at once unless the compositor has not yet called back the last
// one; then the damage waits, and goes out with the next frame, or as soon
// as the callback comes when the next frame is far off (a pause, a window
// nobody sees). Between frames the program sleeps and reads the display
// only when the show asked for its news or the wait is long: what the
// compositor sent meanwhile (the last frame's callback, buffers given back)
// is read as the coming frame begins, so a steady show wakes once a frame.
// A stop signal cuts any wait short, and the show looks at once.
void WaylandBackend::WaitUntil(Clock::time_point at, bool on_events) {
  for (;;) {
    CommitOwed();
    if (on_events && !events_.empty()) return;
    const Clock::time_point now = Clock::now();
    if (now >= at) return;
    if (!ReadDisplay(at, on_events || at - now > kLongWait)) return;
  }
}

bool WaylandBackend::NoAnswer(Answer answer, const std::string& late, std::string* error) {
  switch (answer) {
    case Answer::kYes: break;
    case Answer::kLost: *error = "the Wayland compositor closed the connection"; break;
    case Answer::kLate: *error = late; break;
    case Answer::kStopped: error->clear(); break;
  }
  return false;
}

bool WaylandBackend::AllConfigured() const {
  return std::all_of(windows_.begin(), windows_.end(), [](const auto& w) { return w->configured; });
}

WaylandBackend::Answer WaylandBackend::Roundtrip(Clock::time_point limit) {
  if (lost_) return Answer::kLost;
  bool answered = false;
  wl_callback* sync = wl_display_sync(display_);
  wl_callback_add_listener(sync, &kSyncListener, &answered);
  const Answer answer = Await([&answered] { return answered; }, limit);
  wl_callback_destroy(sync);
  return answer;
}

WaylandBackend::Answer WaylandBackend::Await(const std::function<bool()>& done, Clock::time_point limit) {
  const StopsHeld held(&waiting_mask_);
  for (;;) {
    if (done()) return Answer::kYes;
    if (lost_) return Answer::kLost;
    if (stop_.requested()) return Answer::kStopped;
    if (Clock::now() >= limit) return Answer::kLate;
    ReadDisplay(limit, true);
  }
}

bool WaylandBackend::ReadDisplay(Clock::time_point until, bool watch) {
  short want = POLLIN;
  if (!lost_ && watch) {
    while (wl_display_prepare_read(display_) != 0) {
      if (wl_display_dispatch_pending(display_) < 0) return Lose();
    }
  }
  // What was asked goes out before the program sleeps.
  if (!lost_ && wl_display_flush(display_) < 0) {
    if (errno != EAGAIN) {
      if (watch) wl_display_cancel_read(display_);
      return Lose();
    }
    want |= POLLOUT;  // the rest as soon as the compositor reads
  }
  watch = watch && !lost_;
  const auto left = std::max(Clock::duration::zero(), until - Clock::now());
  const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
  const timespec timeout = {static_cast<time_t>(seconds.count()),
                            static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
  pollfd fds[2] = {{watch ? wl_display_get_fd(display_) : -1, want, 0},
                   {watch && power_ ? power_->fd() : -1, power_ ? power_->fd_events() : short{0}, 0}};
  pollfd& fd = fds[0];
  // Signals are let in only when there is something to wait for.
  const int n = ppoll(fds, watch ? 2 : 0, &timeout, left > Clock::duration::zero() ? &waiting_mask_ : nullptr);
  const bool signalled = n < 0 && errno == EINTR;
  if (!watch) return !signalled;
  if (n > 0 && fds[1].revents != 0) power_->Poll(&events_);
  if (n > 0 && (fd.revents & (POLLIN | POLLERR | POLLHUP))) {
    if (wl_display_read_events(display_) < 0) return Lose();
  } else {
    wl_display_cancel_read(display_);
  }
  if (wl_display_dispatch_pending(display_) < 0) return Lose();
  return !signalled;
}

bool WaylandBackend::Lose() {
  if (!lost_) {
    lost_ = true;
    events_.push_back({WindowEvent::Kind::kDisconnected});
  }
  return false;
}

const BackendEntry kWaylandRow = {
    "wayland", "Wayland",
    [] {
      const char* name = std::getenv("WAYLAND_DISPLAY");
      return name && *name;
    },
    // A wallpaper is a surface of its own in the compositor's background layer.
    [](DrawTarget::Kind kind) { return kind == DrawTarget::Kind::kNewWindow || kind == DrawTarget::Kind::kWallpaper; },
    [](const DrawTarget&, const StopRequest& stop) -> std::unique_ptr<WindowBackend> {
      return std::make_unique<WaylandBackend>(stop);
    }};

}  // namespace curveshow
