#include "platform/window_system.h"

#include <iterator>

#include "platform/backends.h"

namespace curveshow {
namespace {

[[maybe_unused]] bool NewWindowOnly(DrawTarget::Kind kind) { return kind == DrawTarget::Kind::kNewWindow; }

// The preferred first: a Wayland desktop plays on Wayland even where X11
// (XWayland) runs beside it.
const BackendEntry kBackends[] = {
#ifdef CURVESHOW_WIN32
    {"win32", "Windows", [] { return true; },
     [](DrawTarget::Kind kind) {
       return kind == DrawTarget::Kind::kNewWindow || kind == DrawTarget::Kind::kPreviewParent;
     },
     MakeWin32Backend},
#endif
#ifdef CURVESHOW_WAYLAND
    // A wallpaper is a surface of its own in the compositor's background layer.
    {"wayland", "Wayland", WaylandAvailable,
     [](DrawTarget::Kind kind) { return kind == DrawTarget::Kind::kNewWindow || kind == DrawTarget::Kind::kWallpaper; },
     [](const DrawTarget&) { return MakeWaylandBackend(); }},
#endif
#ifdef CURVESHOW_X11
    // X11 has no preview children to make: a parent is drawn into as it is;
    // a wallpaper draws into the root window.
    {"x11", "X11", X11Available, [](DrawTarget::Kind) { return true; }, MakeX11Backend},
#endif
#ifdef CURVESHOW_WEB
    {"web", "the web page", [] { return true; }, NewWindowOnly, [](const DrawTarget&) { return MakeWebBackend(); }},
#endif
    {},  // the end, so that a build with no window system has a table too
};

}  // namespace

std::span<const BackendEntry> WindowBackends() { return {kBackends, std::size(kBackends) - 1}; }

std::vector<const BackendEntry*> ChooseBackends(std::string_view name, DrawTarget::Kind target, std::string* error) {
  const auto backends = WindowBackends();
  const auto cannot_draw = [&](const BackendEntry& entry) {
    if (target == DrawTarget::Kind::kWallpaper) {
      return std::string("--wallpaper plays on Wayland or X11, and ") + entry.title + " has no wallpaper to draw";
    }
    return std::string(target == DrawTarget::Kind::kXWindow ? "--root and --window-id draw into an X11 window"
                                                            : "a Windows preview draws into a Windows window") +
           ", and " + entry.title + " has none to draw into" +
           (target == DrawTarget::Kind::kXWindow ? "; use --backend x11 on an X display" : "");
  };
  if (!name.empty()) {
    for (const BackendEntry& entry : backends) {
      if (entry.name != name) continue;
      if (entry.draws_into(target)) return {&entry};
      *error = cannot_draw(entry);
      return {};
    }
    *error = "this build has no " + std::string(name) + " backend";
    return {};
  }
  std::vector<const BackendEntry*> chosen;
  const BackendEntry* offered = nullptr;  // by the environment, whatever it can draw into
  const BackendEntry* last = nullptr;     // that can draw there
  for (const BackendEntry& entry : backends) {
    const bool available = entry.available();
    if (available && !offered) offered = &entry;
    if (!entry.draws_into(target)) continue;
    last = &entry;
    if (available) chosen.push_back(&entry);
  }
  // A wallpaper is the desktop's own or none: behind a Wayland desktop,
  // XWayland's root window is seen by nobody.
  if (target == DrawTarget::Kind::kWallpaper && chosen.size() > 1) return {chosen.front()};
  if (!chosen.empty()) return chosen;
  if (offered) {
    *error = cannot_draw(*offered);
    return {};
  }
  if (!last) {
    *error = "this build has no window; use --headless to render without one";
    return {};
  }
  return {last};
}

}  // namespace curveshow
