#include "platform/window_system.h"

#include <iterator>

#include "platform/backends.h"
#include "platform/build_config.h"

namespace curveshow {

std::span<const BackendEntry> WindowBackends() {
  // Copied on the first call, when every row is set.
  static const BackendEntry rows[] = {CURVESHOW_BACKEND_ROWS{}};  // {}: the end, so that an empty table compiles
  return {rows, std::size(rows) - 1};
}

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
