/*
 * Checks command-line parsing through ParseOptions, ParseSize, IsScreensaverArgument and
 * IsScreensaverFile. ParseOptions returns a variant holding either Options or a UsageError. The
 * tests first check which alternative came back. For errors they check only that the message
 * contains an expected phrase, so wording around that phrase may change freely. The cases cover
 * sizes, the headless and window flags, recordings and contact sheets, option pairings and the
 * Windows screensaver forms.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace curveshow {
namespace {

// The lists hold only the arguments, with no program name, so an empty list yields the defaults.
std::variant<Options, UsageError> Parse(std::vector<std::string_view> args) { return ParseOptions(args); }

TEST(Options, SizesAreWxHWithSidesFrom1To65535) {
  struct Case { const char* text; int width, height; };  // width 0: malformed
  // Sides from 1 to 65535 are accepted, with the separator x in either case. Zero, 65536, signs,
  // spaces, decimals, a third part and a number too long for any integer are all refused.
  const Case cases[] = {
      {"640x480", 640, 480}, {"1x1", 1, 1}, {"65535x65535", 65535, 65535}, {"1920X1080", 1920, 1080},
      {"0x480", 0, 0}, {"640x0", 0, 0}, {"65536x10", 0, 0}, {"-640x480", 0, 0}, {"640", 0, 0},
      {"640x", 0, 0}, {"x480", 0, 0}, {"640x480x2", 0, 0}, {" 640x480", 0, 0}, {"640.0x480", 0, 0},
      {"+640x480", 0, 0}, {"", 0, 0}, {"99999999999999999999x1", 0, 0},
  };
  for (const auto& c : cases) {
    const auto size = ParseSize(c.text);
    if (c.width == 0) {
      EXPECT_FALSE(size.has_value()) << '"' << c.text << '"';
    } else {
      ASSERT_TRUE(size.has_value()) << '"' << c.text << '"';
      EXPECT_EQ(size->width, c.width);
      EXPECT_EQ(size->height, c.height);
    }
  }
}

TEST(Options, TheHeadlessCommandLinesParse) {
  // A value may follow its option as the next argument or after '=', as in --log=-.
  auto parsed = Parse({"--headless", "--size", "640x480", "--until-scene", "3", "--png", "s3.png", "--log=-"});
  ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<UsageError>(parsed).message;
  const Options& o = std::get<Options>(parsed);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.size->width, 640);
  EXPECT_EQ(o.until_scene, 3);
  EXPECT_EQ(o.png_path, "s3.png");
  EXPECT_EQ(o.log_path, "-");

  const Options window = std::get<Options>(Parse({"--window", "800x600", "--speed", "2.5", "--stats"}));
  EXPECT_EQ(window.window->height, 600);
  EXPECT_EQ(window.speed, 2.5);
  EXPECT_TRUE(window.stats);
  // "max" for the speed parses as 0, meaning no pace.
  EXPECT_EQ(std::get<Options>(Parse({"--speed=max"})).speed, 0);
  EXPECT_FALSE(std::get<Options>(Parse({})).headless);
}

TEST(Options, RecordingsAndContactSheetsParse) {
  auto parsed = Parse({"--headless", "--size", "161x121", "--record", "cut.webm", "--frame-rate", "12",
                       "--from-scene", "5", "--until-scene", "7", "--contact-sheet=sheet.png", "--speed", "0.5"});
  ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<UsageError>(parsed).message;
  const Options& o = std::get<Options>(parsed);
  EXPECT_EQ(o.record_path, "cut.webm");
  EXPECT_EQ(o.frame_rate, 12);
  EXPECT_EQ(o.from_scene, 5);
  EXPECT_EQ(o.until_scene, 7);
  EXPECT_EQ(o.contact_sheet_path, "sheet.png");

  // Without --frame-rate and --from-scene, a recording gets 30 frames a second and starts at scene
  // 1.
  const Options defaults = std::get<Options>(Parse({"--headless", "--record", "show.MP4"}));
  EXPECT_EQ(defaults.frame_rate, 30);
  EXPECT_EQ(defaults.from_scene, 1);
  // GIFs are held whole while their palette is chosen: small ones pass.
  EXPECT_TRUE(std::holds_alternative<Options>(Parse({"--headless", "--size", "320x240", "--record", "a.gif"})));
  // A range of one scene, with from and until equal, is allowed.
  EXPECT_TRUE(std::holds_alternative<Options>(Parse({"--headless", "--from-scene", "7", "--until-scene", "7"})));
}

TEST(Options, MistakesAreUsageErrorsThatSayWhatIsWrong) {
  struct Case { std::vector<std::string_view> args; const char* says; };
  // The rules behind these phrases: --size, --png, --record, --from-scene and --contact-sheet need
  // --headless, and --frame-rate needs --record. A recording needs a known extension, a pace other
  // than max, an even width and height, and an integer frame rate from 1 to 120. A 1280x720 GIF is
  // refused because GIFs are held whole.
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--headless", "--size", "640by480"}, "malformed size '640by480'"},
      {{"--headless", "--size"}, "needs a value"},
      {{"--until-scene", "21"}, "1 to 20"},
      {{"--until-scene", "0"}, "1 to 20"},
      {{"--speed", "0"}, "0.01 to 1000"},
      {{"--speed", "fast"}, "0.01 to 1000"},
      {{"--speed", "nan"}, "0.01 to 1000"},
      {{"--headless", "--window", "800x600"}, "do not go together"},
      {{"--size", "640x480"}, "--size goes with --headless"},
      {{"--png", "a.png"}, "--png goes with --headless"},
      {{"--version=2"}, "takes no value"},
      {{"--headless", "--record", "show.avi"}, "cannot tell the video type of 'show.avi'"},
      {{"--headless", "--record", "show"}, "(--record makes .mp4, .webm or .gif files)"},
      {{"--record", "show.mp4"}, "--record goes with --headless"},
      {{"--headless", "--record", "show.mp4", "--speed", "max"}, "--record needs a pace"},
      {{"--headless", "--size", "641x480", "--record", "show.mp4"}, "needs an even width and height, not 641x480"},
      {{"--headless", "--size", "640x481", "--record", "show.mp4"}, "needs an even width and height"},
      {{"--headless", "--size", "1280x720", "--record", "show.gif"}, "record fewer scenes, a smaller size"},
      {{"--headless", "--record", "show.mp4", "--frame-rate", "0"}, "1 to 120"},
      {{"--headless", "--record", "show.mp4", "--frame-rate", "121"}, "1 to 120"},
      {{"--headless", "--record", "show.mp4", "--frame-rate", "29.97"}, "1 to 120"},
      {{"--headless", "--frame-rate", "30"}, "--frame-rate goes with --record"},
      {{"--headless", "--from-scene", "8", "--until-scene", "7"}, "--from-scene 8 comes after --until-scene 7"},
      {{"--from-scene", "21"}, "1 to 20"},
      {{"--from-scene", "5"}, "--from-scene goes with --headless"},
      {{"--contact-sheet", "s.png"}, "--contact-sheet goes with --headless"},
  };
  for (const auto& c : cases) {
    const auto parsed = Parse(c.args);
    // ASSERT ends the whole test at the first case that parses. The message names that case's
    // expected phrase.
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.says;
    EXPECT_NE(std::get<UsageError>(parsed).message.find(c.says), std::string::npos)
        << std::get<UsageError>(parsed).message;
  }
}

// Windows starts a screensaver with one of four letters, in either case,
// after '/' or '-', the window handle separate or after a colon.
TEST(Options, WindowsScreensaverArguments) {
  using Saver = Options::Saver;
  struct Case { std::vector<std::string_view> args; Saver saver; std::uint64_t window; };
  // The handle may be decimal or hexadecimal: "-P:0x4d2" is 4*256 + 13*16 + 2 = 1234. /a is the
  // password form and takes a handle like /p.
  const Case cases[] = {
      {{"/s"}, Saver::kShow, 0},          {{"/S"}, Saver::kShow, 0},
      {{"-s"}, Saver::kShow, 0},          {{"/p", "1234"}, Saver::kPreview, 1234},
      {{"/p:1234"}, Saver::kPreview, 1234}, {{"-P:0x4d2"}, Saver::kPreview, 1234},
      {{"/c"}, Saver::kConfigure, 0},     {{"/c:5678"}, Saver::kConfigure, 5678},
      {{"/C", "5678"}, Saver::kConfigure, 5678}, {{"/a", "99"}, Saver::kPassword, 99},
  };
  for (const auto& c : cases) {
    const auto parsed = Parse(c.args);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << c.args[0] << ": " << std::get<UsageError>(parsed).message;
    EXPECT_EQ(std::get<Options>(parsed).saver, c.saver) << c.args[0];
    EXPECT_EQ(std::get<Options>(parsed).saver_window, c.window) << c.args[0];
  }
  // Refused forms include an unknown letter, a longer word, a preview without a handle or with a
  // non-numeric one, /s given a handle, /c given two, and a bare slash.
  const std::vector<std::string_view> mistakes[] = {
      {"/x"}, {"/foo"}, {"/p"}, {"/p", "abc"}, {"/s", "5"}, {"/s:5"}, {"/c", "1", "2"}, {"/"},
  };
  for (const auto& args : mistakes) {
    EXPECT_TRUE(std::holds_alternative<UsageError>(Parse(args))) << args[0];
  }
  // These ordinary options are not mistaken for screensaver letters, so they go on to normal
  // parsing.
  EXPECT_FALSE(IsScreensaverArgument("-h"));
  EXPECT_FALSE(IsScreensaverArgument("--speed"));
  EXPECT_FALSE(IsScreensaverArgument("-x"));
}

TEST(Options, ScreensaverFilesEndInScr) {
  // The .scr ending matches in any case and after a full path, while the bare word "scr", with no
  // dot, does not.
  EXPECT_TRUE(IsScreensaverFile("C:\\Windows\\System32\\CURVESHOW.SCR"));
  EXPECT_TRUE(IsScreensaverFile("curveshow.scr"));
  EXPECT_FALSE(IsScreensaverFile("curveshow.exe"));
  EXPECT_FALSE(IsScreensaverFile("scr"));
}

}  // namespace
}  // namespace curveshow
