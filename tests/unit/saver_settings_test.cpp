#include "app/saver/saver_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/cli/window_plan.h"
#include "support/builds.h"

namespace curveshow {
namespace {

// What the screensaver does with the values stored for the user: each good
// one means what its option means on the command line; a missing one, one
// of the wrong type (read as missing) or one its option refuses leaves its
// default, and the others still count.
TEST(SaverSettings, StoredValuesMeanWhatTheirOptionsMean) {
  struct Case {
    const char* name;
    StoredSaverValues stored;
    double speed;
    Monitors monitors;
    int frame_rate;
  };
  const Case cases[] = {
      {"nothing stored", {}, 1, Monitors::kEach, 0},
      {"all three", {"max", "span", 30}, 0, Monitors::kSpan, 30},
      {"primary, a fraction", {"0.25", "primary", std::nullopt}, 0.25, Monitors::kPrimary, 0},
      {"the display's rate", {"2", "each", 0}, 2, Monitors::kEach, 0},
      {"the slowest and fastest caps", {std::nullopt, std::nullopt, 10}, 1, Monitors::kEach, 10},
      {"the fastest cap", {std::nullopt, std::nullopt, 240}, 1, Monitors::kEach, 240},
      {"Speed=fast", {"fast", "span", 60}, 1, Monitors::kSpan, 60},
      {"Speed out of range", {"5000", std::nullopt, std::nullopt}, 1, Monitors::kEach, 0},
      {"Speed empty", {"", std::nullopt, std::nullopt}, 1, Monitors::kEach, 0},
      {"Speed with an option after it", {"2 --root", std::nullopt, std::nullopt}, 1, Monitors::kEach, 0},
      {"Monitors=left", {"4", "left", std::nullopt}, 4, Monitors::kEach, 0},
      {"Monitors in capitals", {std::nullopt, "SPAN", std::nullopt}, 1, Monitors::kEach, 0},
      {"FrameRate=5", {"max", std::nullopt, 5}, 0, Monitors::kEach, 0},
      {"FrameRate=241", {std::nullopt, "primary", 241}, 1, Monitors::kPrimary, 0},
      {"FrameRate=0xFFFFFFFF", {std::nullopt, std::nullopt, 0xFFFFFFFFu}, 1, Monitors::kEach, 0},
  };
  for (const Case& c : cases) {
    Options options;
    options.speed = 7;  // the stored values, or their defaults, replace whatever was there
    ApplySaverValues(c.stored, &options);
    EXPECT_EQ(options.speed, c.speed) << c.name;
    EXPECT_EQ(options.monitors, c.monitors) << c.name;
    EXPECT_EQ(options.window_frame_rate, c.frame_rate) << c.name;
  }
}

// The dialog opens on the stored choices, or on the defaults where a stored
// value is no good.
TEST(SaverSettings, TheDialogShowsTheGoodStoredValuesAndDefaultsForTheRest) {
  const SaverChoices good = ChoicesOf({"3", "span", 120});
  EXPECT_EQ(good.speed, "3");
  EXPECT_EQ(good.monitors, "span");
  EXPECT_EQ(good.frame_rate, 120u);
  const SaverChoices bad = ChoicesOf({"fast", "left", 5});
  EXPECT_EQ(bad.speed, SaverDialog().defaults.speed);
  EXPECT_EQ(bad.monitors, "each");
  EXPECT_EQ(bad.frame_rate, 0u);
  // whatever the dialog offers is itself a good stored value
  for (const std::string& speed : SaverDialog().speeds) EXPECT_EQ(ChoicesOf({speed, {}, {}}).speed, speed);
  for (const std::string& monitors : SaverDialog().monitors) {
    EXPECT_EQ(ChoicesOf({{}, monitors, {}}).monitors, monitors);
  }
  for (std::uint32_t rate : SaverDialog().frame_rates) EXPECT_EQ(ChoicesOf({{}, {}, rate}).frame_rate, rate);
}

// Windows' screensaver plays until its user comes back, on the stored
// monitors; the plain program ignores what is stored.
TEST(SaverSettings, TheScreensaverPlaysForeverOnTheStoredMonitors) {
  struct Case {
    std::vector<std::string_view> args;
    StoredSaverValues stored;  // read by /s and /p only
    ShowMode mode;
    Monitors monitors;
    Build build = kBuildWindows;
  };
  const Case cases[] = {
      {{}, {"max", "span", 30}, ShowMode::kOnce, Monitors::kOne},
      {{"--window", "320x240"}, {}, ShowMode::kOnce, Monitors::kOne},
      {{"--monitors", "primary"}, {}, ShowMode::kOnce, Monitors::kPrimary},
      {{"/s"}, {}, ShowMode::kForever, Monitors::kEach},
      {{"/s"}, {"max", "span", 30}, ShowMode::kForever, Monitors::kSpan},
      {{"/s"}, {std::nullopt, "primary", std::nullopt}, ShowMode::kForever, Monitors::kPrimary},
      {{"/p", "1234"}, {}, ShowMode::kForever, Monitors::kEach},
      {{"--loop"}, {}, ShowMode::kForever, Monitors::kOne},
      {{"--root"}, {}, ShowMode::kForever, Monitors::kOne, kBuildLinux},
  };
  for (const Case& c : cases) {
    auto parsed = ParseOptions(c.args, c.build);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    Options options = std::get<Options>(parsed);
    if (options.saver != Options::Saver::kNone) ApplySaverValues(c.stored, &options);
    const auto plan = PlanWindow(options, "");
    ASSERT_TRUE(std::holds_alternative<WindowPlan>(plan));
    const WindowPlan& p = std::get<WindowPlan>(plan);
    const std::string name = c.args.empty() ? "(none)" : std::string(c.args[0]);
    EXPECT_EQ(p.mode, c.mode) << name;
    if (p.target.kind != DrawTarget::Kind::kPreviewParent) {
      EXPECT_EQ(p.settings.monitors, c.monitors) << name;
    }
    if (c.stored.frame_rate && options.saver != Options::Saver::kNone) {
      EXPECT_EQ(p.settings.frame_rate, static_cast<int>(*c.stored.frame_rate)) << name;
    }
  }
}

}  // namespace
}  // namespace curveshow
