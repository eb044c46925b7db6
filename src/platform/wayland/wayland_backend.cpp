// The Wayland backend's connection to the compositor, the window contract's
// calls and the loop that drives the show.
#include "platform/wayland/wayland_backend.h"

#include <errno.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "platform/backends.h"

namespace curveshow {
namespace {

// How long the compositor has to answer the first configure.
constexpr int kConfigureTimeoutMs = 5000;

}  // namespace

WaylandBackend::~WaylandBackend() {
  for (auto& w : windows_) DestroyWindow(*w);
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (pointer_) wl_pointer_destroy(pointer_);
  if (seat_) wl_seat_destroy(seat_);
  for (auto& o : outputs_) wl_output_destroy(o->output);
  if (idle_manager_) zwp_idle_inhibit_manager_v1_destroy(idle_manager_);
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
  const char* name = std::getenv("WAYLAND_DISPLAY");
  display_ = wl_display_connect(nullptr);
  if (!display_) {
    *error = std::string("cannot connect to the Wayland display '") + (name && *name ? name : "wayland-0") +
             "'; use --headless to render without one";
    return false;
  }
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  // Globals, then what the outputs and the seat say of themselves.
  if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) return Failed(error);
  if (!compositor_ || !shm_ || !wm_base_) {
    *error = "the Wayland compositor offers no xdg-shell windows or shared-memory buffers";
    return false;
  }

  std::vector<Output*> targets;
  if (settings.full_screen && settings.monitors != Monitors::kOne) {
    for (auto& o : outputs_) targets.push_back(o.get());
  }
  if (targets.empty()) targets.push_back(nullptr);
  for (Output* target : targets) MakeWindow(target);

  // Each toplevel's first configure says its size.
  const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(kConfigureTimeoutMs);
  while (!AllConfigured()) {
    if (Clock::now() >= give_up) {
      *error = "the Wayland compositor did not configure the window";
      return false;
    }
    if (!Dispatch(100)) return Failed(error);
  }
  ApplySizes(false);
  return true;
}

void WaylandBackend::Show() {
  // Black from the first frame: zero-filled buffers, the whole surface damaged.
  for (auto& w : windows_) {
    MakeBuffers(*w);
    w->damage.assign(1, {0, 0, w->width, w->height});
    Commit(*w);
  }
  // The compositor says which outputs the surfaces are on, and so their scale.
  if (!lost_) wl_display_roundtrip(display_);
  if (!lost_) wl_display_roundtrip(display_);
  ApplySizes(false);
  shown_ = true;
}

void WaylandBackend::PollEvents(std::vector<WindowEvent>* events) {
  if (!lost_) Dispatch(0);
  NoteHidden();
  events->insert(events->end(), events_.begin(), events_.end());
  events_.clear();
}

// Between frames the compositor's news is read (frame callbacks, buffers
// given back), and what it means for the show is kept for PollEvents. A
// stop signal cuts the wait short, and the show hears of it at once.
void WaylandBackend::Run(FrameSource& source) {
  for (;;) {
    const FrameSource::Next next = source.Frame();
    if (next.ended) return;
    interrupted_ = false;
    if (lost_) {
      std::this_thread::sleep_until(next.at);
      continue;
    }
    while (!interrupted_ && !lost_ && !(next.on_events && !events_.empty())) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(next.at - Clock::now()).count();
      if (left <= 0) break;
      Dispatch(static_cast<int>(left));
    }
  }
}

bool WaylandBackend::Failed(std::string* error) {
  *error = "the Wayland compositor closed the connection";
  return false;
}

bool WaylandBackend::AllConfigured() const {
  return std::all_of(windows_.begin(), windows_.end(), [](const auto& w) { return w->configured; });
}

// Reads and handles what the compositor sent, waiting up to timeout_ms
// for it; false once the connection is gone.
bool WaylandBackend::Dispatch(int timeout_ms) {
  if (lost_) return false;
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) return Lose();
  }
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    return Lose();
  }
  // A signal (the program's stop) cuts the wait short.
  pollfd fd = {wl_display_get_fd(display_), POLLIN, 0};
  const int n = poll(&fd, 1, timeout_ms);
  if (n < 0 && errno == EINTR) interrupted_ = true;
  if (n > 0 && (fd.revents & (POLLIN | POLLERR | POLLHUP))) {
    if (wl_display_read_events(display_) < 0) return Lose();
  } else {
    wl_display_cancel_read(display_);
  }
  if (wl_display_dispatch_pending(display_) < 0) return Lose();
  return true;
}

bool WaylandBackend::Lose() {
  if (!lost_) {
    lost_ = true;
    events_.push_back({WindowEvent::Kind::kDisconnected});
  }
  return false;
}

bool WaylandAvailable() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name;
}

std::unique_ptr<WindowBackend> MakeWaylandBackend() { return std::make_unique<WaylandBackend>(); }

}  // namespace curveshow
