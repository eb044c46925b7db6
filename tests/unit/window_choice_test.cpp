// Which window system a run plays on: the table of this build's backends,
// the command line and the environment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace curveshow {
namespace {

bool Has(std::string_view name) {
  for (const BackendEntry& entry : WindowBackends()) {
    if (entry.name == name) return true;
  }
  return false;
}

void Set(const char* name, const char* value) {
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

TEST(WindowChoice, TheCommandLineThenTheEnvironmentPickTheWindowSystem) {
  if (!Has("x11") || !Has("wayland")) GTEST_SKIP() << "a build with both X11 and Wayland";
  using K = DrawTarget::Kind;
  struct Case {
    const char* asked;
    const char* wayland;
    const char* x;
    K target;
    std::string want;  // the names to try, in order; or the start of the error
  };
  const Case cases[] = {
      {"", "wayland-1", nullptr, K::kNewWindow, "wayland"},   // a Wayland desktop
      {"", "wayland-1", ":0", K::kNewWindow, "wayland x11"},  // ... with XWayland beside it, tried next
      {"", nullptr, ":0", K::kNewWindow, "x11"},
      {"", "", "", K::kNewWindow, "x11"},  // nothing: X11 says there is no display
      {"x11", "wayland-1", nullptr, K::kNewWindow, "x11"},
      {"wayland", nullptr, ":0", K::kNewWindow, "wayland"},
      {"", "wayland-1", ":0", K::kXWindow, "x11"},  // --root under XWayland draws into X
      {"", "wayland-1", nullptr, K::kXWindow, "error: --root and --window-id draw into an X11 window, and Wayland"},
      {"wayland", "wayland-1", ":0", K::kXWindow, "error: --root and --window-id draw into an X11 window, and Wayland"},
      {"", "wayland-1", ":0", K::kWallpaper, "wayland"},  // XWayland's root: behind the desktop, seen by nobody
      {"", nullptr, ":0", K::kWallpaper, "x11"},
      {"win32", nullptr, ":0", K::kNewWindow, "error: this build has no win32 backend"},
      {"web", nullptr, ":0", K::kNewWindow, "error: this build has no web backend"},
  };
  for (const Case& c : cases) {
    Set("WAYLAND_DISPLAY", c.wayland);
    Set("DISPLAY", c.x);
    std::string error;
    std::string got;
    for (const BackendEntry* entry : ChooseBackends(c.asked, c.target, &error)) {
      if (!got.empty()) got += ' ';
      got += entry->name;
    }
    if (got.empty()) got.append("error: ").append(error);
    EXPECT_TRUE(got.starts_with(c.want) && (got.size() == c.want.size() || got.starts_with("error")))
        << got << " (want " << c.want << ")"
        << "asked '" << c.asked << "' WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(unset)")
        << " DISPLAY=" << (c.x ? c.x : "(unset)") << " target " << static_cast<int>(c.target);
  }
}

// Every name the command line knows, and only the build's own are there.
TEST(WindowChoice, TheTableListsOnlyWhatTheBuildHas) {
  for (std::string_view name : kBackendNames) {
    std::string error;
    const auto chosen = ChooseBackends(name, DrawTarget::Kind::kNewWindow, &error);
    EXPECT_EQ(!chosen.empty(), Has(name)) << name;
    if (chosen.empty()) {
      EXPECT_EQ(error, "this build has no " + std::string(name) + " backend");
    }
  }
  for (const BackendEntry& entry : WindowBackends()) {
    EXPECT_NE(std::find(std::begin(kBackendNames), std::end(kBackendNames), entry.name), std::end(kBackendNames))
        << entry.name;
  }
}

}  // namespace
}  // namespace curveshow
