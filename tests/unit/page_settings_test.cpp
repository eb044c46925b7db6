#include "app/web/page_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace curveshow {
namespace {

// The page's address settings: the options' values and words, the page's
// own two, and nothing the page cannot honour.
TEST(PageSettings, TakeTheOptionsValuesAndWords) {
  struct Case {
    std::vector<std::string_view> entries;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {{}, ""},
      {{"speed=max", "until-scene=13", "loop", "fps", "frame-rate=30", "autoplay", "size=640x480"}, ""},
      {{"speed=0.5"}, ""},
      {{"speed=fast"}, "--speed wants a factor from 0.01 to 1000 or 'max', not 'fast'"},
      {{"speed=1e9"}, "--speed wants a factor from 0.01 to 1000 or 'max', not '1e9'"},
      {{"speed"}, "option '--speed' needs a value"},
      {{"until-scene=21"}, "--until-scene wants a scene number from 1 to 20, not '21'"},
      {{"until-scene=0x5"}, "--until-scene wants a scene number from 1 to 20, not '0x5'"},
      {{"frame-rate=5"}, "--frame-rate wants a whole number of frames a second from 10 to 240 for a window, not '5'"},
      {{"loop=1"}, "option '--loop' takes no value"},
      {{"autoplay=yes"}, "setting 'autoplay' takes no value"},
      {{"size=640"}, "malformed size '640' for size (want WxH, each side 1 to 65535)"},
      {{"size"}, "malformed size '' for size (want WxH, each side 1 to 65535)"},
      {{"size=0x10"}, "malformed size '0x10' for size (want WxH, each side 1 to 65535)"},
      {{"log=-"}, "the page has no setting 'log'"},
      {{"headless"}, "the page has no setting 'headless'"},
      {{"spee\nd=1"}, "the page has no setting 'spee\\nd'"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParsePageSettings(c.entries);
    const std::string got = std::holds_alternative<UsageError>(parsed) ? std::get<UsageError>(parsed).message : "";
    EXPECT_EQ(got, c.error) << "entries: " << ::testing::PrintToString(c.entries);
  }
}

TEST(PageSettings, CarryWhatTheyAskFor) {
  const auto parsed =
      ParsePageSettings({"speed=max", "until-scene=13", "loop", "fps", "frame-rate=30", "size=97x1501"});
  ASSERT_TRUE(std::holds_alternative<PageSettings>(parsed)) << std::get<UsageError>(parsed).message;
  const PageSettings& s = std::get<PageSettings>(parsed);
  EXPECT_EQ(s.options.speed, 0);
  EXPECT_EQ(s.options.until_scene, 13);
  EXPECT_TRUE(s.options.loop);
  EXPECT_TRUE(s.options.fps);
  EXPECT_EQ(s.options.window_frame_rate, 30);
  EXPECT_FALSE(s.autoplay);
  ASSERT_TRUE(s.size.has_value());
  EXPECT_EQ(s.size->width, 97);
  EXPECT_EQ(s.size->height, 1501);

  const auto plain = ParsePageSettings({});
  const PageSettings& p = std::get<PageSettings>(plain);
  EXPECT_EQ(p.options.speed, 1);
  EXPECT_EQ(p.options.until_scene, 20);
  EXPECT_FALSE(p.options.loop || p.options.fps || p.autoplay || p.size);
}

TEST(PageSettings, HelpNamesEverySettingWithItsValues) {
  const std::string help = PageSettingsHelp();
  for (std::string_view line :
       {"speed=X: ", "until-scene=N: ", "\nloop: ", "\nfps: ", "frame-rate=N: ", "\nautoplay: ", "size=WxH: "}) {
    EXPECT_NE(help.find(line), std::string::npos) << line << " in:\n" << help;
  }
  EXPECT_NE(help.find("'max'"), std::string::npos);
  EXPECT_NE(help.find("10 to 240"), std::string::npos);
}

}  // namespace
}  // namespace curveshow
