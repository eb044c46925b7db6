// Which window system a run plays on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window_system.h"

namespace curveshow {
namespace {

TEST(WindowChoice, TheCommandLineThenTheEnvironmentPickTheWindowSystem) {
  using B = BackendChoice;
  struct Case {
    B asked;
    bool wayland, x, into_x_window;
    B want;
  };
  const Case cases[] = {
      {B::kAuto, true, false, false, B::kWayland},  // a Wayland desktop
      {B::kAuto, true, true, false, B::kWayland},   // ... with XWayland beside it
      {B::kAuto, false, true, false, B::kX11},
      {B::kAuto, false, false, false, B::kX11},  // nothing: X11 says there is no display
      {B::kX11, true, false, false, B::kX11},
      {B::kWayland, false, true, false, B::kWayland},
      {B::kAuto, true, true, true, B::kX11},       // --root under XWayland draws into X
      {B::kAuto, true, false, true, B::kWayland},  // ... and with no X display cannot
      {B::kWayland, true, true, true, B::kWayland},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseBackend(c.asked, c.wayland, c.x, c.into_x_window), c.want)
        << static_cast<int>(c.asked) << ' ' << c.wayland << c.x << c.into_x_window;
  }
}

}  // namespace
}  // namespace curveshow
