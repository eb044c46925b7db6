// The compositor's globals, bound as they are announced, and its outputs:
// where they lie, their modes and scales. Layer surfaces come and go with
// their outputs.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/wayland/wayland_backend.h"

namespace curveshow {
namespace {

// Whether CURVESHOW_WAYLAND_HIDE (interface names, split by commas) hides the
// global: the tests' way to play on a compositor that lacks it.
bool Hidden(const char* interface) {
  // With "wl_seat,wl_output" set, the loop compares "wl_seat", then "wl_output", then stops.
  const char* listed = std::getenv("CURVESHOW_WAYLAND_HIDE");
  std::string_view rest = listed ? listed : "";
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    if (rest.substr(0, comma) == interface) return true;
    // With no comma left, the rest becomes empty and the loop ends after this last name.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return false;
}

}  // namespace

void WaylandBackend::Global(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
  const auto bind = [&](const wl_interface* what, std::uint32_t most) {
    // Binds at the lower of the advertised version and the highest this code handles, so no
    // request newer than either side knows is sent.
    return wl_registry_bind(registry, name, what, std::min(version, most));
  };
  if (Hidden(interface)) return;
  // Version 4 brings wl_surface.damage_buffer, which Commit uses; an older compositor global is
  // skipped.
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
    // An output that comes while the layers play gets its own; its
    // description arrives before the surface's first configure.
    if (created_ && layered_) MakeWindow(outputs_.back().get());
  } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
    viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
  } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
    fractional_manager_ =
        static_cast<wp_fractional_scale_manager_v1*>(bind(&wp_fractional_scale_manager_v1_interface, 1));
  } else if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0) {
    idle_manager_ = static_cast<zwp_idle_inhibit_manager_v1*>(bind(&zwp_idle_inhibit_manager_v1_interface, 1));
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    layer_shell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 4));
  } else if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0 &&
             settings_.layer == Layer::kWallpaper && !toplevel_manager_) {
    toplevel_manager_ =
        static_cast<zwlr_foreign_toplevel_manager_v1*>(bind(&zwlr_foreign_toplevel_manager_v1_interface, 2));
    zwlr_foreign_toplevel_manager_v1_add_listener(toplevel_manager_, &kToplevelManagerListener, this);
  }
}

// Only outputs are handled; removal of any other global is ignored.
void WaylandBackend::GlobalRemoved(std::uint32_t name) {
  for (auto it = outputs_.begin(); it != outputs_.end(); ++it) {
    Output* o = it->get();
    if (o->name != name) continue;
    for (auto& w : windows_) {
      if (w->target == o) {
        w->target = nullptr;
        // A layer surface is marked closed here and destroyed later by DropClosed; a toplevel
        // keeps living without a target.
        w->closed = w->closed || w->layer;  // a layer lives on its output only
      }
      // Removed from every window's entered list so GuessScale never reads a freed Output.
      std::erase(w->entered, o);
    }
    // The other-windows record forgets the output before its proxy is destroyed.
    other_windows_.OutputGone(o->output);
    wl_output_destroy(o->output);
    outputs_.erase(it);
    return;
  }
}

double WaylandBackend::RefreshRate() const {
  // Prefers the first window's target, then the first output it entered, then the first output
  // known; with none it returns 0.
  const Output* o = windows_.empty() || !windows_[0]->target ? nullptr : windows_[0]->target;
  if (!o && !windows_.empty() && !windows_[0]->entered.empty()) o = windows_[0]->entered[0];
  if (!o && !outputs_.empty()) o = outputs_[0].get();
  // Modes report refresh in millihertz: 59951 becomes 59.951 Hz.
  return o ? o->refresh_mhz / 1000.0 : 0;
}

const wl_registry_listener WaylandBackend::kRegistryListener = {
    [](void* self, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t version) {
      static_cast<WaylandBackend*>(self)->Global(r, name, interface, version);
    },
    [](void* self, wl_registry*, std::uint32_t name) { static_cast<WaylandBackend*>(self)->GlobalRemoved(name); }};

// Each ping is answered at once; a client that leaves pings unanswered may be judged unresponsive
// by the compositor.
const xdg_wm_base_listener WaylandBackend::kWmBaseListener = {
    [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }};

// Only the position is kept from geometry, only the current mode's size and rate are stored, and
// the scale is held at 1 or more so the divisions in ApplySizes never divide by zero.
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

}  // namespace curveshow
