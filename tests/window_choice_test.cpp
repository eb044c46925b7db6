// Which window system a run plays on, and what the plan asks of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "app/window_plan.h"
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

TEST(WindowChoice, OnlyTheShowTheUserStartedKeepsTheScreenAwake) {
  struct Case {
    std::vector<std::string_view> args;
    bool keep_awake;
  };
  const Case cases[] = {
      {{}, true},          {{"--window", "320x240"}, true},      {{"--all-screens"}, true},
      {{"--loop"}, false}, {{"--loop", "--all-screens"}, false}, {{"--root"}, false},
  };
  for (const Case& c : cases) {
    const auto options = ParseOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<Options>(options)) << std::get<UsageError>(options).message;
    const auto plan = PlanWindow(std::get<Options>(options), "");
    ASSERT_TRUE(std::holds_alternative<WindowPlan>(plan));
    EXPECT_EQ(std::get<WindowPlan>(plan).settings.keep_awake, c.keep_awake) << (c.args.empty() ? "" : c.args[0]);
  }
}

}  // namespace
}  // namespace curveshow
