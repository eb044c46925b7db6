#include "app/web/page_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace curveshow {
namespace {

// The page's address settings: the options' values and rules, the page's
// own, and nothing the page cannot honour; every message names the setting
// as the address spells it, whatever bytes it holds.
TEST(PageSettings, TakeTheOptionsValuesInThePagesWords) {
  using namespace std::string_view_literals;
  struct Case {
    std::vector<PageSetting> settings;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {{}, ""},
      {{{"speed", "max"},
        {"until-scene", "13"},
        {"loop", ""},
        {"fps", ""},
        {"frame-rate", "30"},
        {"autoplay", ""},
        {"wallpaper", ""},
        {"size", "640x480"}},
       ""},
      {{{"speed", "0.5"}}, ""},
      // A bad value for each setting that takes one.
      {{{"speed", "fast"}}, "speed wants a factor from 0.01 to 1000 or 'max', not 'fast'"},
      {{{"speed", "1e9"}}, "speed wants a factor from 0.01 to 1000 or 'max', not '1e9'"},
      {{{"until-scene", "21"}}, "until-scene wants a scene number from 1 to 20, not '21'"},
      {{{"until-scene", "0x5"}}, "until-scene wants a scene number from 1 to 20, not '0x5'"},
      {{{"frame-rate", "5"}}, "frame-rate wants a whole number of frames a second from 10 to 240, not '5'"},
      {{{"size", "640"}}, "size wants WxH, each side 1 to 65535, not '640'"},
      {{{"size", "0x10"}}, "size wants WxH, each side 1 to 65535, not '0x10'"},
      // A value where none is taken, and none where one is: one wording.
      {{{"loop", "1"}}, "setting 'loop' takes no value"},
      {{{"autoplay", "0"}}, "setting 'autoplay' takes no value"},
      {{{"wallpaper", "yes"}}, "setting 'wallpaper' takes no value"},
      {{{"speed", ""}}, "setting 'speed' needs a value"},
      {{{"size", ""}}, "setting 'size' needs a value"},
      // A setting given twice, whether or not the values agree.
      {{{"speed", "2"}, {"speed", "3"}}, "setting 'speed' is given twice"},
      {{{"loop", ""}, {"fps", ""}, {"loop", ""}}, "setting 'loop' is given twice"},
      {{{"size", "1x1"}, {"size", "1x1"}}, "setting 'size' is given twice"},
      // What the page does not take, and bytes that cannot be seen.
      {{{"log", "-"}}, "the page has no setting 'log'"},
      {{{"headless", ""}}, "the page has no setting 'headless'"},
      {{{"--speed", "2"}}, "the page has no setting '--speed'"},
      {{{"spee\nd", "1"}}, "the page has no setting 'spee\\nd'"},
      {{{"speed", "1\0garbage"sv}}, "speed wants a factor from 0.01 to 1000 or 'max', not '1\\x00garbage'"},
      {{{"loop\0junk"sv, ""}}, "the page has no setting 'loop\\x00junk'"},
      {{{"until-scene", "1\0"sv}}, "until-scene wants a scene number from 1 to 20, not '1\\x00'"},
      {{{"size", "64x48\0"sv}}, "size wants WxH, each side 1 to 65535, not '64x48\\x00'"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParsePageSettings(c.settings);
    const std::string got = std::holds_alternative<UsageError>(parsed) ? std::get<UsageError>(parsed).message : "";
    std::string given;
    for (const auto& [name, value] : c.settings) given += Quoted(name) + "=" + Quoted(value) + " ";
    EXPECT_EQ(got, c.error) << "settings: " << given;
  }
}

TEST(PageSettings, CarryWhatTheyAskFor) {
  const std::vector<PageSetting> settings = {{"speed", "max"},     {"until-scene", "13"}, {"loop", ""},     {"fps", ""},
                                             {"frame-rate", "30"}, {"size", "97x1501"},   {"wallpaper", ""}};
  const auto parsed = ParsePageSettings(settings);
  ASSERT_TRUE(std::holds_alternative<PageSettings>(parsed)) << std::get<UsageError>(parsed).message;
  const PageSettings& s = std::get<PageSettings>(parsed);
  EXPECT_EQ(s.options.speed, 0);
  EXPECT_EQ(s.options.until_scene, 13);
  EXPECT_TRUE(s.options.loop);
  EXPECT_TRUE(s.options.fps);
  EXPECT_EQ(s.options.window_frame_rate, 30);
  EXPECT_FALSE(s.autoplay);
  EXPECT_TRUE(s.wallpaper);
  ASSERT_TRUE(s.size.has_value());
  EXPECT_EQ(s.size->width, 97);
  EXPECT_EQ(s.size->height, 1501);

  const auto plain = ParsePageSettings({});
  const PageSettings& p = std::get<PageSettings>(plain);
  EXPECT_EQ(p.options.speed, 1);
  EXPECT_EQ(p.options.until_scene, 20);
  EXPECT_FALSE(p.options.loop || p.options.fps || p.autoplay || p.wallpaper || p.size);
}

TEST(PageSettings, HelpNamesEverySettingWithItsValues) {
  const std::string help = PageSettingsHelp();
  for (std::string_view line : {"speed=X: ", "until-scene=N: ", "\nloop: ", "\nfps: ", "frame-rate=N: ", "\nautoplay: ",
                                "\nwallpaper: ", "size=WxH: "}) {
    EXPECT_NE(help.find(line), std::string::npos) << line << " in:\n" << help;
  }
  EXPECT_NE(help.find("'max'"), std::string::npos);
  EXPECT_NE(help.find("10 to 240"), std::string::npos);
  // The page's own words: nothing of the desktop's recordings, daemons or
  // options.
  for (std::string_view desktop : {"--", "record", "daemon", "screensaver"}) {
    EXPECT_EQ(help.find(desktop), std::string::npos) << desktop << " in:\n" << help;
  }
}

// The panel's link: only what changes the show, in the rows' order
// whatever order it was given in, each value escaped for an address; the
// address's own message for a bad value, and no link.
TEST(PageSettings, LinkKeepsWhatDiffersFromTheDefaultsInTheRowsOrder) {
  using namespace std::string_view_literals;
  struct Case {
    const char* name;
    std::vector<PageSetting> settings;
    std::string link;  // or the message
  };
  const Case cases[] = {
      {"nothing", {}, ""},
      {"given twice", {{"speed", "1"}, {"until-scene", "20"}, {"speed", "1.0"}}, "setting 'speed' is given twice"},
      {"defaults spelled otherwise", {{"speed", "1.000"}, {"until-scene", "20"}}, ""},
      {"order kept", {{"size", "640x480"}, {"loop", ""}, {"speed", "max"}}, "?speed=max&loop&size=640x480"},
      {"a default among others", {{"fps", ""}, {"speed", "1"}, {"until-scene", "13"}}, "?until-scene=13&fps"},
      {"every row",
       {{"wallpaper", ""},
        {"autoplay", ""},
        {"frame-rate", "30"},
        {"fps", ""},
        {"loop", ""},
        {"until-scene", "2"},
        {"speed", "0.5"},
        {"size", "97x151"}},
       "?speed=0.5&until-scene=2&loop&fps&frame-rate=30&autoplay&wallpaper&size=97x151"},
      {"bad value", {{"speed", "fast"}, {"loop", ""}}, "speed wants a factor from 0.01 to 1000 or 'max', not 'fast'"},
      {"bad bytes", {{"until-scene", "1 &x=\0"sv}}, "until-scene wants a scene number from 1 to 20, not '1 &x=\\x00'"},
      {"unknown", {{"log", "-"}}, "the page has no setting 'log'"},
  };
  for (const auto& c : cases) {
    const auto link = PageLink(c.settings);
    const std::string got =
        std::holds_alternative<UsageError>(link) ? std::get<UsageError>(link).message : std::get<std::string>(link);
    EXPECT_EQ(got, c.link) << c.name;
  }
}

TEST(PageSettings, RowsGiveTheHelpAndThePanelTheSameWords) {
  std::string help;
  for (const PageSettingRow& row : PageSettingRows()) {
    help += row.name + (row.value.empty() ? "" : "=" + row.value) + ": " + row.help + "\n";
  }
  EXPECT_EQ(help, PageSettingsHelp());
  EXPECT_NE(help.find("at most " + std::to_string(kPageDeviceScaleMost) + " device pixels to a CSS pixel"),
            std::string::npos)
      << help;
}

}  // namespace
}  // namespace curveshow
