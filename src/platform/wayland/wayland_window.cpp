// The toplevels: one per show window, made full screen or at a fixed size;
// or the layer surfaces, one on every output, filling it; laid side by side
// in the picture at their outputs' scales. The frame callbacks say whether
// anything of them can be seen: a surface that gets no callback for a while
// cannot be seen, and says so (kHidden) until one comes (kShown).
#include <algorithm>
#include <cmath>

#include "platform/wayland/wayland_backend.h"

namespace curveshow {
namespace {

// A surface that asked for a frame this long ago and got none is not shown.
constexpr std::chrono::milliseconds kNoFrameMeansHidden{500};

}  // namespace

void WaylandBackend::MakeWindow(Output* target) {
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
  if (layered_) {
    // Over the whole output, under (or over) its panels too.
    const bool wallpaper = settings_.layer == Layer::kWallpaper;
    w->layer = zwlr_layer_shell_v1_get_layer_surface(
        layer_shell_, w->surface, target ? target->output : nullptr,
        wallpaper ? ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND : ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
        wallpaper ? "wallpaper" : "screensaver");
    zwlr_layer_surface_v1_add_listener(w->layer, &kLayerListener, w.get());
    zwlr_layer_surface_v1_set_anchor(w->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(w->layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(w->layer, -1);
    // A wallpaper takes neither keys nor the pointer: they go to the
    // desktop. A screensaver takes every key, on whichever output.
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        w->layer, wallpaper ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE
                            : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    if (wallpaper) {
      wl_region* nothing = wl_compositor_create_region(compositor_);
      wl_surface_set_input_region(w->surface, nothing);
      wl_region_destroy(nothing);
    }
    wl_surface_commit(w->surface);
    windows_.push_back(std::move(w));
    return;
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

void WaylandBackend::DestroyWindow(Window& w) {
  if (w.frame) wl_callback_destroy(w.frame);
  DropBuffers(w);
  if (w.inhibitor) zwp_idle_inhibitor_v1_destroy(w.inhibitor);
  if (w.fractional) wp_fractional_scale_v1_destroy(w.fractional);
  if (w.viewport) wp_viewport_destroy(w.viewport);
  if (w.layer) zwlr_layer_surface_v1_destroy(w.layer);
  if (w.toplevel) xdg_toplevel_destroy(w.toplevel);
  if (w.xdg) xdg_surface_destroy(w.xdg);
  if (w.surface) wl_surface_destroy(w.surface);
}

std::vector<Rect> WaylandBackend::Monitors() const {
  std::vector<Rect> monitors;
  for (const auto& w : windows_) monitors.push_back(w->place);
  return monitors;
}

// The integer scale of the output the surface is on: the largest of those
// it entered, else that of the output it was put on, else of the only one.
int WaylandBackend::GuessScale(const Window& w) const {
  int scale = 0;
  for (const Output* o : w.entered) scale = std::max(scale, o->scale);
  if (scale == 0 && w.target) scale = w.target->scale;
  if (scale == 0 && outputs_.size() == 1) scale = outputs_[0]->scale;
  return std::max(scale, 1);
}

// Each surface's size in pixels, and where it lies in the picture: side by
// side, in the order the outputs came.
void WaylandBackend::ApplySizes(bool report) {
  // Layers with no output to be on keep their picture (some picture, if
  // there were no outputs from the start); they are hidden.
  if (windows_.empty()) {
    if (drawing_width_ <= 0 || drawing_height_ <= 0) {
      drawing_width_ = 640;
      drawing_height_ = 480;
    }
    return;
  }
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

// Hidden once every surface is covered (it has waited too long for its
// frame, or another program's window hides its output), or when the layers
// have no output to be on; shown again by the first frame called back, or
// by a surface that waits for its first picture (an output that came), on
// an output nothing hides.
void WaylandBackend::NoteHidden() {
  if (lost_) return;
  NoteCovered();
  if (hidden_) {
    for (const auto& w : windows_) {
      if (w->configured && !w->frame && !UnderOtherWindow(*w)) {
        hidden_ = false;
        events_.push_back({WindowEvent::Kind::kShown});
        return;
      }
    }
    return;
  }
  if (windows_.empty()) {
    if (layered_ && shown_) {
      hidden_ = true;
      events_.push_back({WindowEvent::Kind::kHidden});
    }
    return;
  }
  const Clock::time_point now = Clock::now();
  for (const auto& w : windows_) {
    if (!Covered(*w, now)) return;
  }
  hidden_ = true;
  events_.push_back({WindowEvent::Kind::kHidden});
}

// Each layer surface on its own: one that has waited too long for its frame
// (a full-screen window on its output), or a wallpaper whose output has a
// maximised or full-screen window on it, is covered; the others play on.
// What was told is kept by the surfaces' places in Monitors(), which a
// change of the outputs moves. A toplevel nobody sees is only hidden.
void WaylandBackend::NoteCovered() {
  if (!layered_) return;
  const Clock::time_point now = Clock::now();
  told_covered_.resize(windows_.size(), false);
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    const Window& w = *windows_[i];
    const bool covered = Covered(w, now);
    if (covered == told_covered_[i]) continue;
    told_covered_[i] = covered;
    events_.push_back({.kind = covered ? WindowEvent::Kind::kMonitorCovered : WindowEvent::Kind::kMonitorShown,
                       .monitor = static_cast<int>(i)});
  }
}

bool WaylandBackend::Covered(const Window& w, Clock::time_point now) const {
  if (!w.configured) return false;
  return (w.frame && now - w.frame_asked >= kNoFrameMeansHidden) || UnderOtherWindow(w);
}

bool WaylandBackend::UnderOtherWindow(const Window& w) const {
  return w.target && other_windows_.Hidden(w.target->output);
}

void WaylandBackend::FrameDone(Window& w) {
  wl_callback_destroy(w.frame);
  w.frame = nullptr;
  NoteCovered();
  if (hidden_ && !UnderOtherWindow(w)) {
    hidden_ = false;
    events_.push_back({WindowEvent::Kind::kShown});
  }
}

void WaylandBackend::LayerConfigured(Window& w, std::uint32_t serial, std::uint32_t width, std::uint32_t height) {
  zwlr_layer_surface_v1_ack_configure(w.layer, serial);
  w.configured = true;
  if (width > 0 && height > 0) {
    w.logical_width = static_cast<int>(width);
    w.logical_height = static_cast<int>(height);
  }
  if (shown_) ApplySizes(true);
}

void WaylandBackend::DropClosed() {
  const auto closed = [](const auto& w) { return w->closed; };
  if (std::none_of(windows_.begin(), windows_.end(), closed)) return;
  for (auto& w : windows_) {
    if (!w->closed) continue;
    if (pointer_window_ == w.get()) pointer_window_ = nullptr;
    DestroyWindow(*w);
  }
  std::erase_if(windows_, closed);
  if (shown_) ApplySizes(true);
}

void WaylandBackend::Configured(Window& w, std::uint32_t serial) {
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

const zwlr_layer_surface_v1_listener WaylandBackend::kLayerListener = {
    [](void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t width, std::uint32_t height) {
      auto* w = static_cast<Window*>(data);
      w->owner->LayerConfigured(*w, serial, width, height);
    },
    [](void* data, zwlr_layer_surface_v1*) { static_cast<Window*>(data)->closed = true; }};

const wl_callback_listener WaylandBackend::kFrameListener = {[](void* data, wl_callback*, std::uint32_t) {
  auto* w = static_cast<Window*>(data);
  w->owner->FrameDone(*w);
}};

}  // namespace curveshow
