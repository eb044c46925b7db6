// The Wayland backend's parts, shared by its files: an xdg_toplevel per show
// window (one per output with --all-screens), or, where the compositor has
// layer-shell and the show asks for a layer (a wallpaper, a screensaver), a
// layer surface on every output; drawn through wl_shm buffers at the
// output's pixel size.
//
// wayland_backend.cpp   the connection, the contract's calls and the loop
// wayland_registry.cpp  the compositor's globals and its outputs
// wayland_window.cpp    the toplevels and layer surfaces: their sizes, scales
//                       and frame callbacks
// wayland_toplevels.cpp other programs' windows, kept in other_windows.*, on
//                       which outputs a wallpaper stands still
// wayland_shm.cpp       the shared-memory buffers and what is committed in them
// wayland_input.cpp     the seat: xkb keys and the pointer
//
// Supports: a full-screen toplevel on one output or one per output, layer
// surfaces (a wallpaper behind the windows, a screensaver above them), an
// ordinary toplevel of a given inner size, fractional scales, outputs that
// come, go or change, keeping the display awake (idle-inhibit), a surface
// nobody sees as hidden, a wallpaper that stands still on an output a
// maximised or full-screen window hides (foreign toplevels, where offered).
// Ignores: where a window goes (the compositor places toplevels); drawing
// into someone else's window (Wayland has none to lend).
// Depends on: libwayland-client, xkbcommon, and the xdg-shell, viewporter,
// fractional-scale, idle-inhibit, layer-shell and foreign-toplevel protocols
// (code generated at build time).
#pragma once

#include <fractional-scale-v1-client-protocol.h>
#include <idle-inhibit-unstable-v1-client-protocol.h>
#include <signal.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>
#include <wlr-foreign-toplevel-management-unstable-v1-client-protocol.h>
#include <wlr-layer-shell-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/power_watch.h"
#include "platform/wayland/other_windows.h"
#include "render/rect.h"
#include "show/stop_request.h"
#include "window/backend.h"
#include "window/window_settings.h"

namespace curveshow {

class WaylandBackend final : public WindowBackend {
 public:
  explicit WaylandBackend(const StopRequest& stop);
  ~WaylandBackend() override;

  bool Create(const WindowSettings& settings, std::string* error) override;
  void Show() override;
  void DrawingSize(int* width, int* height) const override {
    *width = drawing_width_;
    *height = drawing_height_;
  }
  std::vector<Rect> Monitors() const override;
  void ShowPointer(bool visible) override;
  WindowImage Image() override;
  void Present(std::span<const Rect> areas) override;
  void PollEvents(std::vector<WindowEvent>* events) override;
  double RefreshRate() const override;
  bool SurfacePerMonitor() const override { return layered_; }
  bool PowerNews() const override { return power_ && power_->fd() >= 0; }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr int kBuffers = 3;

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

  // One toplevel or layer surface and what it shows: the rectangle `place`
  // of the picture.
  struct Window {
    WaylandBackend* owner = nullptr;
    Output* target = nullptr;  // the output it is full screen on, if one was named
    wl_surface* surface = nullptr;
    xdg_surface* xdg = nullptr;
    xdg_toplevel* toplevel = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;  // instead of the two above
    bool closed = false;                     // its output went: it goes at the next look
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

  // wayland_backend.cpp: the connection.
  class StopsHeld;
  // How a wait for the compositor ended.
  enum class Answer { kYes, kLost, kLate, kStopped };
  // False with the reason for an answer that was not kYes (none for a stop).
  static bool NoAnswer(Answer answer, const std::string& late, std::string* error);
  bool AllConfigured() const;
  // Waits until the compositor has handled all that was asked so far.
  Answer Roundtrip(Clock::time_point limit);
  // Reads the display until done() holds, but no longer than to the limit,
  // nor once the connection is lost or a stop is requested.
  Answer Await(const std::function<bool()>& done, Clock::time_point limit);
  // Handles what the compositor sent, waiting for it until `until` (or for
  // the time alone, if not watch); false when a signal cut the wait short.
  bool ReadDisplay(Clock::time_point until, bool watch);
  bool Lose();
  void WaitUntil(Clock::time_point at, bool on_events) override;

  // wayland_registry.cpp
  void Global(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
  void GlobalRemoved(std::uint32_t name);

  // wayland_window.cpp
  void MakeWindow(Output* target);
  void DestroyWindow(Window& w);
  int GuessScale(const Window& w) const;
  void ApplySizes(bool report);
  void NoteHidden();
  void NoteCovered();
  void FrameDone(Window& w);
  // Whether the window's output is hidden by what the compositor said of frame
  // callbacks or other programs' windows.
  bool Covered(const Window& w, Clock::time_point now) const;
  // Whether another program's maximised or full-screen window is on the
  // output the surface fills.
  bool UnderOtherWindow(const Window& w) const;
  void Configured(Window& w, std::uint32_t serial);
  void LayerConfigured(Window& w, std::uint32_t serial, std::uint32_t width, std::uint32_t height);
  // Lets go of the layer surfaces whose outputs went.
  void DropClosed();

  // wayland_toplevels.cpp
  static void DestroyToplevel(zwlr_foreign_toplevel_handle_v1* handle);

  // wayland_shm.cpp
  static void AddRect(std::vector<Rect>* list, const Rect& r);
  void DropBuffers(Window& w);
  void MakeBuffers(Window& w);
  // Commits the damage that waited for a frame callback or a buffer given
  // back, where they have come.
  void CommitOwed();
  void Commit(Window& w);
  void CopyFromPicture(const Window& w, Buffer& b, const Rect& r);

  // wayland_input.cpp
  void Key(std::uint32_t key);
  void Keymap(std::uint32_t format, int fd, std::uint32_t size);
  Window* WindowOf(wl_surface* surface);
  void PointerAt(wl_fixed_t sx, wl_fixed_t sy, bool moved);
  void Capabilities(std::uint32_t caps);
  wl_pointer* ListenToSeatPointer();

  // The listeners: the compositor's events, handed to the members above,
  // each defined beside the members it calls.
  static const wl_registry_listener kRegistryListener;
  static const xdg_wm_base_listener kWmBaseListener;
  static const wl_output_listener kOutputListener;
  static const wl_surface_listener kSurfaceListener;
  static const wp_fractional_scale_v1_listener kFractionalListener;
  static const xdg_surface_listener kXdgSurfaceListener;
  static const xdg_toplevel_listener kToplevelListener;
  static const zwlr_layer_surface_v1_listener kLayerListener;
  static const zwlr_foreign_toplevel_manager_v1_listener kToplevelManagerListener;
  static const zwlr_foreign_toplevel_handle_v1_listener kForeignToplevelListener;
  static const wl_buffer_listener kBufferListener;
  static const wl_callback_listener kFrameListener;
  static const wl_seat_listener kSeatListener;
  static const wl_keyboard_listener kKeyboardListener;
  static const wl_pointer_listener kPointerListener;

  WindowSettings settings_;
  const StopRequest& stop_;                // cuts connecting and waits short
  sigset_t waiting_mask_{};                // the signals let in while waiting
  std::unique_ptr<StopsHeld> stops_held_;  // from Show on: between the show's frames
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
  zwlr_layer_shell_v1* layer_shell_ = nullptr;
  // Bound for a wallpaper alone: nothing else stands still under windows.
  zwlr_foreign_toplevel_manager_v1* toplevel_manager_ = nullptr;
  std::vector<zwlr_foreign_toplevel_handle_v1*> toplevels_;
  OtherWindows other_windows_;  // what the compositor tells of them
  xkb_context* xkb_ = nullptr;
  xkb_keymap* xkb_keymap_ = nullptr;
  xkb_state* xkb_state_ = nullptr;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::vector<std::unique_ptr<Window>> windows_;

  std::vector<std::uint32_t> picture_;
  int picture_width_ = -1, picture_height_ = -1;  // the picture's size when Image made it
  int drawing_width_ = 0, drawing_height_ = 0;
  bool created_ = false;
  bool layered_ = false;  // layer surfaces, one on every output
  bool shown_ = false;
  bool hidden_ = false;
  std::vector<bool> told_covered_;  // by the surfaces' places in Monitors()
  std::vector<WindowEvent> events_;

  bool pointer_visible_ = true;
  bool pointer_over_ = false;
  std::uint32_t pointer_serial_ = 0;
  const Window* pointer_window_ = nullptr;
  int pointer_x_ = 0, pointer_y_ = 0;

  bool lost_ = false;  // the connection to the compositor is gone

  // The power supply, watched unless the show plays on battery as on mains;
  // its news is told with the compositor's.
  std::unique_ptr<PowerWatch> power_;
};

}  // namespace curveshow
