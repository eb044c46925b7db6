// Other programs' windows, as the compositor tells a wallpaper of them: an
// output with a maximised or full-screen window on it shows little or none
// of the wallpaper, even where the compositor still calls its frames back,
// so the wallpaper stands still there.
#include <algorithm>
#include <span>

#include "platform/wayland/wayland_backend.h"

namespace curveshow {

static_assert(OtherWindows::kMaximized == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MAXIMIZED);
static_assert(OtherWindows::kMinimized == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED);
static_assert(OtherWindows::kFullScreen == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_FULLSCREEN);

void WaylandBackend::DestroyToplevel(zwlr_foreign_toplevel_handle_v1* handle) {
  if (zwlr_foreign_toplevel_handle_v1_get_version(handle) >= ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_DESTROY_SINCE_VERSION) {
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
  } else {
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(handle));
  }
}

const zwlr_foreign_toplevel_manager_v1_listener WaylandBackend::kToplevelManagerListener = {
    [](void* self, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
      auto* backend = static_cast<WaylandBackend*>(self);
      zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kForeignToplevelListener, backend);
      backend->toplevels_.push_back(handle);
    },
    // The compositor tells of no more windows: those it told of are closed
    // one by one, and the manager goes.
    [](void* self, zwlr_foreign_toplevel_manager_v1* manager) {
      wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager));
      static_cast<WaylandBackend*>(self)->toplevel_manager_ = nullptr;
    }};

const zwlr_foreign_toplevel_handle_v1_listener WaylandBackend::kForeignToplevelListener = {
    [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},
    [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},
    [](void* self, zwlr_foreign_toplevel_handle_v1* handle, wl_output* output) {
      // An output this program has let go of comes as none.
      if (output) static_cast<WaylandBackend*>(self)->other_windows_.Enter(handle, output);
    },
    [](void* self, zwlr_foreign_toplevel_handle_v1* handle, wl_output* output) {
      static_cast<WaylandBackend*>(self)->other_windows_.Leave(handle, output);
    },
    [](void* self, zwlr_foreign_toplevel_handle_v1* handle, wl_array* states) {
      const std::span<const std::uint32_t> list(static_cast<const std::uint32_t*>(states->data),
                                                states->size / sizeof(std::uint32_t));
      static_cast<WaylandBackend*>(self)->other_windows_.States(handle, list);
    },
    [](void* self, zwlr_foreign_toplevel_handle_v1* handle) {
      auto* backend = static_cast<WaylandBackend*>(self);
      backend->other_windows_.Done(handle);
      backend->NoteCovered();
    },
    [](void* self, zwlr_foreign_toplevel_handle_v1* handle) {
      auto* backend = static_cast<WaylandBackend*>(self);
      backend->other_windows_.Closed(handle);
      std::erase(backend->toplevels_, handle);
      DestroyToplevel(handle);
      backend->NoteCovered();
    }};

}  // namespace curveshow
