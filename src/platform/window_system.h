// The window systems this build can play on, listed once, and which one a
// run plays on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "show/stop_request.h"
#include "window/backend.h"

namespace curveshow {

// Where an ordinary window's top-left corner goes, as X11's geometry
// (WxH+X+Y) says; only X11 places windows as asked. From the right or the
// bottom, left is the gap between the window's right edge and the
// desktop's, and top the gap between their bottom edges.
struct WindowPlace {
  int left = 0;
  int top = 0;
  bool from_right = false;
  bool from_bottom = false;
};

// Where the show draws.
struct DrawTarget {
  enum class Kind {
    kNewWindow,      // a window of its own
    kXWindow,        // an X window that exists (a screensaver daemon's, the root)
    kPreviewParent,  // a child filling a Windows screensaver preview's parent
    kWallpaper,      // behind the desktop: a layer of its own, or the root window
  };
  Kind kind = Kind::kNewWindow;
  std::uint64_t id = 0;              // the X window (0: the root) or the preview's parent
  std::optional<WindowPlace> place;  // a new ordinary window's; else the system's choice
};

// One window system, named as --backend names it. A build without a system
// simply has no entry for it.
struct BackendEntry {
  const char* name;
  const char* title;  // for people: "X11", "Wayland"
  // Whether this environment offers it (names a display for it).
  bool (*available)();
  // Whether it can draw into that kind of target.
  bool (*draws_into)(DrawTarget::Kind kind);
  // Makes it; a stop request cuts its waits short (its loop, connecting).
  std::unique_ptr<WindowBackend> (*make)(const DrawTarget& target, const StopRequest& stop);
};

// This build's window systems, in the order they are preferred.
std::span<const BackendEntry> WindowBackends();

// The names --backend knows, whether or not this build has them.
inline constexpr std::string_view kBackendNames[] = {"x11", "wayland", "win32", "web"};

// The backends a run may play on, in the order to try them: the one named;
// else those this environment offers that can draw into the target (the
// next is tried when one cannot open its display), else the last that can
// draw there, whose Create then says what is missing. Empty with a reason
// when none can: a usage error.
std::vector<const BackendEntry*> ChooseBackends(std::string_view name, DrawTarget::Kind target, std::string* error);

}  // namespace curveshow
