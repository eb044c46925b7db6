// The Wayland backend: an xdg_toplevel per show window (one per output with
// --all-screens), drawn through wl_shm buffers at the output's pixel size.
//
// The picture lives in memory of our own; each frame copies what changed
// into a free buffer of the surface (three kept per surface, so the
// compositor can hold one while another waits), attaches it with damage
// only there, and asks for a frame callback. A surface whose last frame has
// not been called back yet gets no new commit: its damage waits for the
// callback. A surface that gets no callback for a while cannot be seen, and
// says so (kHidden) until one comes (kShown).
#include <errno.h>
#include <fcntl.h>
#include <fractional-scale-v1-client-protocol.h>
#include <idle-inhibit-unstable-v1-client-protocol.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>
#include <xdg-shell-client-protocol.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/backends.h"

namespace curveshow {
namespace {

using Clock = std::chrono::steady_clock;

// A surface that asked for a frame this long ago and got none is not shown.
constexpr std::chrono::milliseconds kNoFrameMeansHidden{500};
// How long the compositor has to answer the first configure.
constexpr int kConfigureTimeoutMs = 5000;
// Damage lists longer than this are merged into their bounding box.
constexpr std::size_t kMaxRects = 48;
constexpr int kBuffers = 3;

void AddRect(std::vector<Rect>* list, const Rect& r) {
  if (r.empty()) return;
  list->push_back(r);
  if (list->size() > kMaxRects) {
    Rect box = (*list)[0];
    for (const Rect& a : *list) box = box.Union(a);
    list->assign(1, box);
  }
}

struct Output {
  wl_output* output = nullptr;
  std::uint32_t name = 0;
  int x = 0, y = 0;
  int mode_width = 0, mode_height = 0;
  int refresh_mhz = 0;
  int scale = 1;
};

struct Window;

struct Buffer {
  Window* window = nullptr;
  wl_buffer* buffer = nullptr;
  std::uint32_t* pixels = nullptr;
  bool busy = false;       // the compositor still reads it
  std::vector<Rect> owed;  // areas changed since it was last drawn
};

class WaylandBackend;

// One toplevel and what it shows: the rectangle `place` of the picture.
struct Window {
  WaylandBackend* owner = nullptr;
  Output* target = nullptr;  // the output it is full screen on, if one was named
  wl_surface* surface = nullptr;
  xdg_surface* xdg = nullptr;
  xdg_toplevel* toplevel = nullptr;
  wp_viewport* viewport = nullptr;
  wp_fractional_scale_v1* fractional = nullptr;
  zwp_idle_inhibitor_v1* inhibitor = nullptr;
  bool configured = false;
  int pending_width = 0, pending_height = 0;  // from the toplevel's configure
  bool pending_activated = false;
  bool activated = false;
  int logical_width = 0, logical_height = 0;  // the surface's size, compositor units
  int scale120 = 0;                           // fractional scale offered, in 120ths; 0: none
  std::vector<Output*> entered;
  // What the buffers were made for.
  int width = 0, height = 0;  // pixels
  int buffer_scale = 1;       // integer scale, when there is no viewport
  Rect place;                 // where in the picture
  int pool_fd = -1;
  std::size_t pool_size = 0;
  void* pool_memory = nullptr;
  wl_shm_pool* pool = nullptr;
  std::array<Buffer, kBuffers> buffers;
  std::vector<Rect> damage;  // presented, not committed yet
  wl_callback* frame = nullptr;
  Clock::time_point frame_asked{};
};

class WaylandBackend final : public WindowBackend {
 public:
  ~WaylandBackend() override {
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

  bool Create(const WindowSettings& settings, std::string* error) override {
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

  void Show() override {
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

  void DrawingSize(int* width, int* height) const override {
    *width = drawing_width_;
    *height = drawing_height_;
  }

  std::vector<Rect> Monitors() const override {
    std::vector<Rect> monitors;
    for (const auto& w : windows_) monitors.push_back(w->place);
    return monitors;
  }

  void ShowPointer(bool visible) override {
    pointer_visible_ = visible;
    // Hidden over our windows only; elsewhere the pointer is the
    // compositor's. Showing it again would take a cursor image of our own,
    // and the show ends right after: the compositor's returns as it leaves.
    if (pointer_ && pointer_over_ && !visible) wl_pointer_set_cursor(pointer_, pointer_serial_, nullptr, 0, 0);
  }

  WindowImage Image() override {
    picture_.assign(static_cast<std::size_t>(drawing_width_) * static_cast<std::size_t>(drawing_height_), 0);
    picture_width_ = drawing_width_;
    picture_height_ = drawing_height_;
    for (auto& w : windows_) {
      if (w->width != w->place.width() || w->height != w->place.height() || !w->pool) MakeBuffers(*w);
    }
    if (picture_.empty()) return {};
    return {picture_.data(), drawing_width_, drawing_height_, drawing_width_};
  }

  void Present(std::span<const Rect> areas) override {
    // After a resize the old picture no longer fits: the next Image's will.
    if (lost_ || picture_width_ != drawing_width_ || picture_height_ != drawing_height_) return;
    for (auto& w : windows_) {
      const Rect place{w->place.left, w->place.top, w->place.left + w->width, w->place.top + w->height};
      for (const Rect& a : areas) AddRect(&w->damage, a.Intersect(place).Moved(-place.left, -place.top));
      if (!w->frame) Commit(*w);
    }
    wl_display_flush(display_);
  }

  void PollEvents(std::vector<WindowEvent>* events) override {
    if (!lost_) Dispatch(0);
    NoteHidden();
    events->insert(events->end(), events_.begin(), events_.end());
    events_.clear();
  }

  double RefreshRate() const override {
    const Output* o = windows_.empty() || !windows_[0]->target ? nullptr : windows_[0]->target;
    if (!o && !windows_.empty() && !windows_[0]->entered.empty()) o = windows_[0]->entered[0];
    if (!o && !outputs_.empty()) o = outputs_[0].get();
    return o ? o->refresh_mhz / 1000.0 : 0;
  }

  // Between frames the compositor's news is read (frame callbacks, buffers
  // given back), and what it means for the show is kept for PollEvents. A
  // stop signal cuts the wait short, and the show hears of it at once.
  void Run(FrameSource& source) override {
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

 private:
  bool Failed(std::string* error) {
    *error = "the Wayland compositor closed the connection";
    return false;
  }

  bool AllConfigured() const {
    return std::all_of(windows_.begin(), windows_.end(), [](const auto& w) { return w->configured; });
  }

  // Reads and handles what the compositor sent, waiting up to timeout_ms
  // for it; false once the connection is gone.
  bool Dispatch(int timeout_ms) {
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

  bool Lose() {
    if (!lost_) {
      lost_ = true;
      events_.push_back({WindowEvent::Kind::kDisconnected});
    }
    return false;
  }

  void MakeWindow(Output* target) {
    auto w = std::make_unique<Window>();
    w->owner = this;
    w->target = target;
    w->surface = wl_compositor_create_surface(compositor_);
    wl_surface_add_listener(w->surface, &kSurfaceListener, w.get());
    if (fractional_manager_ && viewporter_) {
      w->viewport = wp_viewporter_get_viewport(viewporter_, w->surface);
      w->fractional = wp_fractional_scale_manager_v1_get_fractional_scale(fractional_manager_, w->surface);
      wp_fractional_scale_v1_add_listener(w->fractional, &kFractionalListener, w.get());
    }
    w->xdg = xdg_wm_base_get_xdg_surface(wm_base_, w->surface);
    xdg_surface_add_listener(w->xdg, &kXdgSurfaceListener, w.get());
    w->toplevel = xdg_surface_get_toplevel(w->xdg);
    xdg_toplevel_add_listener(w->toplevel, &kToplevelListener, w.get());
    xdg_toplevel_set_title(w->toplevel, settings_.caption);
    xdg_toplevel_set_app_id(w->toplevel, "curveshow");
    if (settings_.full_screen) {
      xdg_toplevel_set_fullscreen(w->toplevel, target ? target->output : nullptr);
    } else {
      // A fixed size: tiling compositors float such windows rather than stretch them over a tile.
      const int scale = GuessScale(*w);
      const int lw = std::max(1, settings_.width / scale), lh = std::max(1, settings_.height / scale);
      xdg_toplevel_set_min_size(w->toplevel, lw, lh);
      xdg_toplevel_set_max_size(w->toplevel, lw, lh);
    }
    if (settings_.keep_display_awake && idle_manager_) {
      w->inhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(idle_manager_, w->surface);
    }
    wl_surface_commit(w->surface);
    windows_.push_back(std::move(w));
  }

  void DestroyWindow(Window& w) {
    if (w.frame) wl_callback_destroy(w.frame);
    DropBuffers(w);
    if (w.inhibitor) zwp_idle_inhibitor_v1_destroy(w.inhibitor);
    if (w.fractional) wp_fractional_scale_v1_destroy(w.fractional);
    if (w.viewport) wp_viewport_destroy(w.viewport);
    if (w.toplevel) xdg_toplevel_destroy(w.toplevel);
    if (w.xdg) xdg_surface_destroy(w.xdg);
    if (w.surface) wl_surface_destroy(w.surface);
  }

  // The integer scale of the output the surface is on: the largest of those
  // it entered, else that of the output it was put on, else of the only one.
  int GuessScale(const Window& w) const {
    int scale = 0;
    for (const Output* o : w.entered) scale = std::max(scale, o->scale);
    if (scale == 0 && w.target) scale = w.target->scale;
    if (scale == 0 && outputs_.size() == 1) scale = outputs_[0]->scale;
    return std::max(scale, 1);
  }

  // Each surface's size in pixels, and where it lies in the picture: side by
  // side, in the order the outputs came.
  void ApplySizes(bool report) {
    int x = 0, height = 0;
    bool changed = false;
    for (auto& w : windows_) {
      int lw = w->logical_width, lh = w->logical_height;
      const int scale = GuessScale(*w);
      if (lw <= 0 || lh <= 0) {
        if (!settings_.full_screen) {
          lw = std::max(1, settings_.width / scale);
          lh = std::max(1, settings_.height / scale);
        } else {
          const Output* o = w->target ? w->target : !outputs_.empty() ? outputs_[0].get() : nullptr;
          lw = o && o->mode_width > 0 ? o->mode_width / o->scale : 640;
          lh = o && o->mode_height > 0 ? o->mode_height / o->scale : 480;
        }
        w->logical_width = lw;
        w->logical_height = lh;
      }
      int pw = lw * scale, ph = lh * scale;
      if (w->scale120 > 0 && w->viewport) {
        pw = static_cast<int>(std::lround(lw * w->scale120 / 120.0));
        ph = static_cast<int>(std::lround(lh * w->scale120 / 120.0));
      }
      const Rect place = Rect::At(x, 0, pw, ph);
      changed |= place != w->place;
      w->place = place;
      x += pw;
      height = std::max(height, ph);
    }
    changed |= x != drawing_width_ || height != drawing_height_;
    drawing_width_ = x;
    drawing_height_ = height;
    if (changed && report) {
      events_.push_back({WindowEvent::Kind::kResized});
      events_.push_back({WindowEvent::Kind::kExposed});
    }
  }

  void DropBuffers(Window& w) {
    for (Buffer& b : w.buffers) {
      if (b.buffer) wl_buffer_destroy(b.buffer);
      b = Buffer{};
    }
    if (w.pool) wl_shm_pool_destroy(w.pool);
    if (w.pool_memory) munmap(w.pool_memory, w.pool_size);
    if (w.pool_fd >= 0) close(w.pool_fd);
    w.pool = nullptr;
    w.pool_memory = nullptr;
    w.pool_fd = -1;
  }

  // The surface's buffers at its present size, zero (black), made once per
  // size; the frames reuse them.
  void MakeBuffers(Window& w) {
    DropBuffers(w);
    w.width = w.place.width();
    w.height = w.place.height();
    w.buffer_scale = w.scale120 > 0 && w.viewport ? 1 : GuessScale(w);
    w.damage.clear();
    if (w.width <= 0 || w.height <= 0) return;
    const std::size_t one = static_cast<std::size_t>(w.width) * static_cast<std::size_t>(w.height) * 4;
    w.pool_size = one * kBuffers;
    w.pool_fd = memfd_create("curveshow", MFD_CLOEXEC);
    if (w.pool_fd < 0 || ftruncate(w.pool_fd, static_cast<off_t>(w.pool_size)) != 0) {
      DropBuffers(w);
      return;
    }
    void* memory = mmap(nullptr, w.pool_size, PROT_READ | PROT_WRITE, MAP_SHARED, w.pool_fd, 0);
    if (memory == MAP_FAILED) {
      DropBuffers(w);
      return;
    }
    w.pool_memory = memory;
    w.pool = wl_shm_create_pool(shm_, w.pool_fd, static_cast<std::int32_t>(w.pool_size));
    for (int i = 0; i < kBuffers; ++i) {
      Buffer& b = w.buffers[i];
      b.window = &w;
      b.pixels = reinterpret_cast<std::uint32_t*>(static_cast<char*>(memory) + one * i);
      b.buffer = wl_shm_pool_create_buffer(w.pool, static_cast<std::int32_t>(one * i), w.width, w.height, w.width * 4,
                                           WL_SHM_FORMAT_XRGB8888);
      wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
    }
  }

  // Puts the surface's damage on the screen in a free buffer.
  void Commit(Window& w) {
    if (w.damage.empty() || !w.pool || lost_) return;
    if (w.width != w.place.width() || w.height != w.place.height()) return;  // resized; new buffers come
    Buffer* free = nullptr;
    for (Buffer& b : w.buffers) {
      if (!b.busy) {
        free = &b;
        break;
      }
    }
    if (!free) return;  // the damage waits for a buffer given back
    for (Buffer& b : w.buffers) {
      if (&b == free) continue;
      for (const Rect& r : w.damage) AddRect(&b.owed, r);
    }
    for (const Rect& r : w.damage) AddRect(&free->owed, r);
    if (picture_width_ == drawing_width_ && picture_height_ == drawing_height_) {
      for (const Rect& r : free->owed) CopyFromPicture(w, *free, r);
    }
    free->owed.clear();
    wl_surface_attach(w.surface, free->buffer, 0, 0);
    if (w.viewport) {
      wp_viewport_set_destination(w.viewport, std::max(1, w.logical_width), std::max(1, w.logical_height));
    } else {
      wl_surface_set_buffer_scale(w.surface, w.buffer_scale);
    }
    for (const Rect& r : w.damage) wl_surface_damage_buffer(w.surface, r.left, r.top, r.width(), r.height());
    w.damage.clear();
    w.frame = wl_surface_frame(w.surface);
    wl_callback_add_listener(w.frame, &kFrameListener, &w);
    w.frame_asked = Clock::now();
    free->busy = true;
    wl_surface_commit(w.surface);
  }

  void CopyFromPicture(const Window& w, Buffer& b, const Rect& r) {
    const Rect in_picture = r.Moved(w.place.left, w.place.top).Intersect({0, 0, drawing_width_, drawing_height_});
    for (int y = in_picture.top; y < in_picture.bottom; ++y) {
      const std::uint32_t* from = picture_.data() + static_cast<std::size_t>(y) * drawing_width_;
      std::uint32_t* to = b.pixels + static_cast<std::size_t>(y - w.place.top) * w.width - w.place.left;
      std::copy(from + in_picture.left, from + in_picture.right, to + in_picture.left);
    }
  }

  // Hidden once every surface has waited too long for its frame; shown
  // again by the first frame called back.
  void NoteHidden() {
    if (hidden_ || windows_.empty() || lost_) return;
    const Clock::time_point now = Clock::now();
    for (const auto& w : windows_) {
      if (!w->frame || now - w->frame_asked < kNoFrameMeansHidden) return;
    }
    hidden_ = true;
    events_.push_back({WindowEvent::Kind::kHidden});
  }

  void FrameDone(Window& w) {
    wl_callback_destroy(w.frame);
    w.frame = nullptr;
    if (hidden_) {
      hidden_ = false;
      events_.push_back({WindowEvent::Kind::kShown});
    }
    Commit(w);
  }

  void Configured(Window& w, std::uint32_t serial) {
    xdg_surface_ack_configure(w.xdg, serial);
    w.configured = true;
    if (w.pending_width > 0 && w.pending_height > 0) {
      w.logical_width = w.pending_width;
      w.logical_height = w.pending_height;
    }
    if (w.activated && !w.pending_activated) events_.push_back({WindowEvent::Kind::kDeactivated});
    w.activated = w.pending_activated;
    if (shown_) ApplySizes(true);
  }

  void Key(std::uint32_t key) {
    if (!xkb_state_) return;
    const std::uint32_t c = xkb_state_key_get_utf32(xkb_state_, key + 8);
    // Printable characters, and the control characters of Enter, Escape,
    // Backspace, Tab and Ctrl with a letter; Delete's counts as none.
    if ((c >= 0x20 && c != 0x7f) || (c >= 0x01 && c <= 0x1b)) events_.push_back({WindowEvent::Kind::kKeyPress});
  }

  void Keymap(std::uint32_t format, int fd, std::uint32_t size) {
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && xkb_) {
      void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (text != MAP_FAILED) {
        xkb_keymap* keymap = xkb_keymap_new_from_buffer(xkb_, static_cast<const char*>(text),
                                                        strnlen(static_cast<const char*>(text), size),
                                                        XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
        munmap(text, size);
        if (keymap) {
          if (xkb_state_) xkb_state_unref(xkb_state_);
          if (xkb_keymap_) xkb_keymap_unref(xkb_keymap_);
          xkb_keymap_ = keymap;
          xkb_state_ = xkb_state_new(keymap);
        }
      }
    }
    close(fd);
  }

  Window* WindowOf(wl_surface* surface) {
    for (auto& w : windows_) {
      if (w->surface == surface) return w.get();
    }
    return nullptr;
  }

  // The pointer's moves in the picture's pixels.
  void PointerAt(wl_fixed_t sx, wl_fixed_t sy, bool moved) {
    const Window* w = pointer_window_;
    const double scale = !w ? 1.0 : w->scale120 > 0 && w->viewport ? w->scale120 / 120.0 : w->buffer_scale;
    const int x = static_cast<int>(std::lround(wl_fixed_to_double(sx) * scale));
    const int y = static_cast<int>(std::lround(wl_fixed_to_double(sy) * scale));
    if (moved && (x != pointer_x_ || y != pointer_y_)) {
      events_.push_back({WindowEvent::Kind::kPointerMoved, x - pointer_x_, y - pointer_y_});
    }
    pointer_x_ = x;
    pointer_y_ = y;
  }

  void Capabilities(std::uint32_t caps) {
    const bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD, pointer = caps & WL_SEAT_CAPABILITY_POINTER;
    if (keyboard && !keyboard_) {
      keyboard_ = wl_seat_get_keyboard(seat_);
      wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    } else if (!keyboard && keyboard_) {
      wl_keyboard_destroy(keyboard_);
      keyboard_ = nullptr;
    }
    if (pointer && !pointer_) {
      pointer_ = wl_pointer_create_pointer();
    } else if (!pointer && pointer_) {
      wl_pointer_destroy(pointer_);
      pointer_ = nullptr;
      pointer_over_ = false;
    }
  }

  wl_pointer* wl_pointer_create_pointer() {
    wl_pointer* p = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(p, &kPointerListener, this);
    return p;
  }

  void Global(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    const auto bind = [&](const wl_interface* what, std::uint32_t most) {
      return wl_registry_bind(registry, name, what, std::min(version, most));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4) {
      compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
      shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
      wm_base_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 2));
      xdg_wm_base_add_listener(wm_base_, &kWmBaseListener, this);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat_) {
      seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
      wl_seat_add_listener(seat_, &kSeatListener, this);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
      auto o = std::make_unique<Output>();
      o->name = name;
      o->output = static_cast<wl_output*>(bind(&wl_output_interface, 3));
      wl_output_add_listener(o->output, &kOutputListener, o.get());
      outputs_.push_back(std::move(o));
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
      viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
      fractional_manager_ =
          static_cast<wp_fractional_scale_manager_v1*>(bind(&wp_fractional_scale_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0) {
      idle_manager_ = static_cast<zwp_idle_inhibit_manager_v1*>(bind(&zwp_idle_inhibit_manager_v1_interface, 1));
    }
  }

  void GlobalRemoved(std::uint32_t name) {
    for (auto it = outputs_.begin(); it != outputs_.end(); ++it) {
      Output* o = it->get();
      if (o->name != name) continue;
      for (auto& w : windows_) {
        if (w->target == o) w->target = nullptr;
        std::erase(w->entered, o);
      }
      wl_output_destroy(o->output);
      outputs_.erase(it);
      return;
    }
  }

  // The listeners: the compositor's events, handed to the members above.
  static const wl_registry_listener kRegistryListener;
  static const xdg_wm_base_listener kWmBaseListener;
  static const wl_output_listener kOutputListener;
  static const wl_surface_listener kSurfaceListener;
  static const wp_fractional_scale_v1_listener kFractionalListener;
  static const xdg_surface_listener kXdgSurfaceListener;
  static const xdg_toplevel_listener kToplevelListener;
  static const wl_buffer_listener kBufferListener;
  static const wl_callback_listener kFrameListener;
  static const wl_seat_listener kSeatListener;
  static const wl_keyboard_listener kKeyboardListener;
  static const wl_pointer_listener kPointerListener;

  WindowSettings settings_;
  bool interrupted_ = false;  // a signal cut the last wait short
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* wm_base_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wp_fractional_scale_manager_v1* fractional_manager_ = nullptr;
  zwp_idle_inhibit_manager_v1* idle_manager_ = nullptr;
  xkb_context* xkb_ = nullptr;
  xkb_keymap* xkb_keymap_ = nullptr;
  xkb_state* xkb_state_ = nullptr;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::vector<std::unique_ptr<Window>> windows_;

  std::vector<std::uint32_t> picture_;
  int picture_width_ = -1, picture_height_ = -1;  // the picture's size when Image made it
  int drawing_width_ = 0, drawing_height_ = 0;
  bool shown_ = false;
  bool hidden_ = false;
  std::vector<WindowEvent> events_;

  bool pointer_visible_ = true;
  bool pointer_over_ = false;
  std::uint32_t pointer_serial_ = 0;
  const Window* pointer_window_ = nullptr;
  int pointer_x_ = 0, pointer_y_ = 0;

  bool lost_ = false;  // the connection to the compositor is gone
};

const wl_registry_listener WaylandBackend::kRegistryListener = {
    [](void* self, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t version) {
      static_cast<WaylandBackend*>(self)->Global(r, name, interface, version);
    },
    [](void* self, wl_registry*, std::uint32_t name) { static_cast<WaylandBackend*>(self)->GlobalRemoved(name); }};

const xdg_wm_base_listener WaylandBackend::kWmBaseListener = {
    [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }};

const wl_output_listener WaylandBackend::kOutputListener = {
    [](void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t, std::int32_t, const char*,
       const char*, std::int32_t) {
      static_cast<Output*>(data)->x = x;
      static_cast<Output*>(data)->y = y;
    },
    [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t refresh) {
      if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
      auto* o = static_cast<Output*>(data);
      o->mode_width = width;
      o->mode_height = height;
      o->refresh_mhz = refresh;
    },
    [](void*, wl_output*) {},
    [](void* data, wl_output*, std::int32_t scale) { static_cast<Output*>(data)->scale = std::max(1, scale); },
    [](void*, wl_output*, const char*) {},
    [](void*, wl_output*, const char*) {}};

const wl_surface_listener WaylandBackend::kSurfaceListener = {
    [](void* data, wl_surface*, wl_output* output) {
      auto* w = static_cast<Window*>(data);
      for (auto& o : w->owner->outputs_) {
        if (o->output == output && std::find(w->entered.begin(), w->entered.end(), o.get()) == w->entered.end()) {
          w->entered.push_back(o.get());
        }
      }
      if (w->owner->shown_) w->owner->ApplySizes(true);
    },
    [](void* data, wl_surface*, wl_output* output) {
      auto* w = static_cast<Window*>(data);
      std::erase_if(w->entered, [output](const Output* o) { return o->output == output; });
      if (w->owner->shown_ && !w->entered.empty()) w->owner->ApplySizes(true);
    }};

const wp_fractional_scale_v1_listener WaylandBackend::kFractionalListener = {
    [](void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
      auto* w = static_cast<Window*>(data);
      w->scale120 = static_cast<int>(scale);
      if (w->owner->shown_) w->owner->ApplySizes(true);
    }};

const xdg_surface_listener WaylandBackend::kXdgSurfaceListener = {[](void* data, xdg_surface*, std::uint32_t serial) {
  auto* w = static_cast<Window*>(data);
  w->owner->Configured(*w, serial);
}};

const xdg_toplevel_listener WaylandBackend::kToplevelListener = {
    [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array* states) {
      auto* w = static_cast<Window*>(data);
      w->pending_width = width;
      w->pending_height = height;
      w->pending_activated = false;
      const auto* state = static_cast<const std::uint32_t*>(states->data);
      for (std::size_t i = 0; i < states->size / sizeof *state; ++i) {
        if (state[i] == XDG_TOPLEVEL_STATE_ACTIVATED) w->pending_activated = true;
      }
    },
    [](void* data, xdg_toplevel*) {
      static_cast<Window*>(data)->owner->events_.push_back({WindowEvent::Kind::kClose});
    },
    [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {}, [](void*, xdg_toplevel*, wl_array*) {}};

const wl_buffer_listener WaylandBackend::kBufferListener = {[](void* data, wl_buffer*) {
  // Damage that found every buffer busy goes out now, if no frame is awaited.
  auto* b = static_cast<Buffer*>(data);
  b->busy = false;
  if (!b->window->frame) b->window->owner->Commit(*b->window);
}};

const wl_callback_listener WaylandBackend::kFrameListener = {[](void* data, wl_callback*, std::uint32_t) {
  auto* w = static_cast<Window*>(data);
  w->owner->FrameDone(*w);
}};

const wl_seat_listener WaylandBackend::kSeatListener = {
    [](void* self, wl_seat*, std::uint32_t caps) { static_cast<WaylandBackend*>(self)->Capabilities(caps); },
    [](void*, wl_seat*, const char*) {}};

const wl_keyboard_listener WaylandBackend::kKeyboardListener = {
    [](void* self, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
      static_cast<WaylandBackend*>(self)->Keymap(format, fd, size);
    },
    [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {},
    [](void*, wl_keyboard*, std::uint32_t, wl_surface*) {},
    [](void* self, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
      if (state == WL_KEYBOARD_KEY_STATE_PRESSED) static_cast<WaylandBackend*>(self)->Key(key);
    },
    [](void* self, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
       std::uint32_t group) {
      auto* b = static_cast<WaylandBackend*>(self);
      if (b->xkb_state_) xkb_state_update_mask(b->xkb_state_, depressed, latched, locked, 0, 0, group);
    },
    [](void*, wl_keyboard*, std::int32_t, std::int32_t) {}};

const wl_pointer_listener WaylandBackend::kPointerListener = {
    [](void* self, wl_pointer* p, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
      auto* b = static_cast<WaylandBackend*>(self);
      b->pointer_over_ = true;
      b->pointer_serial_ = serial;
      b->pointer_window_ = b->WindowOf(surface);
      // Hidden over our windows only; elsewhere the pointer is not ours.
      if (!b->pointer_visible_) wl_pointer_set_cursor(p, serial, nullptr, 0, 0);
      b->PointerAt(x, y, false);
    },
    [](void* self, wl_pointer*, std::uint32_t, wl_surface*) {
      auto* b = static_cast<WaylandBackend*>(self);
      b->pointer_over_ = false;
      b->pointer_window_ = nullptr;
    },
    [](void* self, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
      static_cast<WaylandBackend*>(self)->PointerAt(x, y, true);
    },
    [](void* self, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state) {
      if (state == WL_POINTER_BUTTON_STATE_RELEASED) {
        static_cast<WaylandBackend*>(self)->events_.push_back({WindowEvent::Kind::kClick});
      }
    },
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {}};

}  // namespace

bool WaylandAvailable() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name;
}

std::unique_ptr<WindowBackend> MakeWaylandBackend() { return std::make_unique<WaylandBackend>(); }

}  // namespace curveshow
