// Other programs' windows, as the compositor tells a wallpaper of them: an
// output with a maximised or full-screen window on it shows little or none
// of the wallpaper, even where the compositor still calls its frames back,
// so the wallpaper stands still there. Minimised windows hide nothing.
#include <algorithm>

#include "platform/wayland/wayland_backend.h"

namespace curveshow {

void WaylandBackend::ToplevelCame(zwlr_foreign_toplevel_handle_v1* handle) {
  auto t = std::make_unique<Toplevel>();
  t->owner = this;
  t->handle = handle;
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kForeignToplevelListener, t.get());
  toplevels_.push_back(std::move(t));
}

void WaylandBackend::DestroyToplevel(Toplevel& t) {
  if (zwlr_foreign_toplevel_handle_v1_get_version(t.handle) >= ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_DESTROY_SINCE_VERSION) {
    zwlr_foreign_toplevel_handle_v1_destroy(t.handle);
  } else {
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(t.handle));
  }
}

bool WaylandBackend::HiddenByToplevel(const wl_output* output) const {
  return std::any_of(toplevels_.begin(), toplevels_.end(), [output](const auto& t) {
    return t->hides && std::find(t->outputs.begin(), t->outputs.end(), output) != t->outputs.end();
  });
}

void WaylandBackend::ToplevelsForget(const wl_output* output) {
  for (auto& t : toplevels_) {
    std::erase(t->outputs, output);
    std::erase(t->pending_outputs, output);
  }
}

const zwlr_foreign_toplevel_manager_v1_listener WaylandBackend::kToplevelManagerListener = {
    [](void* self, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
      static_cast<WaylandBackend*>(self)->ToplevelCame(handle);
    },
    // The compositor tells of no more windows: those it told of are closed
    // one by one, and the manager goes.
    [](void* self, zwlr_foreign_toplevel_manager_v1* manager) {
      auto* backend = static_cast<WaylandBackend*>(self);
      wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager));
      backend->toplevel_manager_ = nullptr;
    }};

const zwlr_foreign_toplevel_handle_v1_listener WaylandBackend::kForeignToplevelListener = {
    [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},
    [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},
    [](void* data, zwlr_foreign_toplevel_handle_v1*, wl_output* output) {
      auto* t = static_cast<Toplevel*>(data);
      // An output this program has let go of comes as none.
      if (output &&
          std::find(t->pending_outputs.begin(), t->pending_outputs.end(), output) == t->pending_outputs.end()) {
        t->pending_outputs.push_back(output);
      }
    },
    [](void* data, zwlr_foreign_toplevel_handle_v1*, wl_output* output) {
      std::erase(static_cast<Toplevel*>(data)->pending_outputs, output);
    },
    [](void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
      auto* t = static_cast<Toplevel*>(data);
      bool large = false, minimized = false;
      const auto* state = static_cast<const std::uint32_t*>(states->data);
      for (std::size_t i = 0; i < states->size / sizeof *state; ++i) {
        large |= state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MAXIMIZED ||
                 state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_FULLSCREEN;
        minimized |= state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED;
      }
      t->pending_hides = large && !minimized;
    },
    [](void* data, zwlr_foreign_toplevel_handle_v1*) {
      auto* t = static_cast<Toplevel*>(data);
      t->outputs = t->pending_outputs;
      t->hides = t->pending_hides;
      t->owner->NoteCovered();
    },
    [](void* data, zwlr_foreign_toplevel_handle_v1*) {
      auto* t = static_cast<Toplevel*>(data);
      WaylandBackend* owner = t->owner;
      owner->DestroyToplevel(*t);
      std::erase_if(owner->toplevels_, [t](const auto& held) { return held.get() == t; });
      owner->NoteCovered();
    }};

}  // namespace curveshow
