/*
 * Checks how a command line becomes settings: ParseOptions takes the argument list and a Build and
 * returns either Options or a UsageError whose message names the problem. Options then go to
 * PlanWindow along with the XSCREENSAVER_WINDOW value, which turns them into a draw target, window
 * settings and a show mode, or refuses them with its own UsageError. Beside these two steps the
 * tests cover the helpers the parser leans on: ParseSize, Quoted, the per-build usage text, manual
 * and option table, and the Windows screensaver argument and file checks.
 */
#include "app/cli/options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/cli/window_plan.h"
#include "support/builds.h"

namespace curveshow {
namespace {

// Defaults to the build under test, so most cases check the running build; cases about another
// build pass one of the kBuild constants.
std::variant<Options, UsageError> Parse(std::vector<std::string_view> args, Build build = kThisBuild) {
  return ParseOptions(args, build);
}

// Only digits, one 'x' or 'X', then digits are accepted, with each side from 1 to 65535; signs,
// spaces, decimals, a third part and a digit run too long for any integer are all refused.
TEST(Options, SizesAreWxHWithSidesFrom1To65535) {
  struct Case {
    const char* text;
    int width, height;
  };  // width 0: malformed
  // A width of 0 never parses, so it marks the cases that must fail; 65536 is one past the largest
  // side and the twenty-digit width must be refused rather than wrapped into range.
  const Case cases[] = {
      {"640x480", 640, 480},
      {"1x1", 1, 1},
      {"65535x65535", 65535, 65535},
      {"1920X1080", 1920, 1080},
      {"0x480", 0, 0},
      {"640x0", 0, 0},
      {"65536x10", 0, 0},
      {"-640x480", 0, 0},
      {"640", 0, 0},
      {"640x", 0, 0},
      {"x480", 0, 0},
      {"640x480x2", 0, 0},
      {" 640x480", 0, 0},
      {"640.0x480", 0, 0},
      {"+640x480", 0, 0},
      {"", 0, 0},
      {"99999999999999999999x1", 0, 0},
  };
  for (const auto& c : cases) {
    const auto size = ParseSize(c.text);
    if (c.width == 0) {
      // The text is quoted in the failure message so that an empty value or one with a leading
      // space can be told apart.
      EXPECT_FALSE(size.has_value()) << '"' << c.text << '"';
    } else {
      // ASSERT ends the test here, so size-> below is never reached on an empty optional.
      ASSERT_TRUE(size.has_value()) << '"' << c.text << '"';
      EXPECT_EQ(size->width, c.width);
      EXPECT_EQ(size->height, c.height);
    }
  }
}

TEST(Options, TheHeadlessCommandLinesParse) {
  // A value may follow its option as the next argument or after '=', as --log=- shows; "-" is kept
  // as the literal path.
  auto parsed = Parse({"--headless", "--size", "640x480", "--until-scene", "3", "--png", "s3.png", "--log=-"});
  // The streamed message is only built when the assertion fails, that is when parsed holds a
  // UsageError, so the std::get in it cannot throw.
  ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<UsageError>(parsed).message;
  const Options& o = std::get<Options>(parsed);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.size->width, 640);
  EXPECT_EQ(o.until_scene, 3);
  EXPECT_EQ(o.png_path, "s3.png");
  EXPECT_EQ(o.log_path, "-");

  // std::get throws if parsing failed, which fails the test with an exception rather than a
  // message.
  const Options window = std::get<Options>(Parse({"--window", "800x600", "--speed", "2.5", "--stats"}));
  EXPECT_EQ(window.window->height, 600);
  EXPECT_EQ(window.speed, 2.5);
  EXPECT_TRUE(window.stats);
  // --speed=max is stored as 0, a value the error cases show cannot be typed directly: --speed 0
  // is refused.
  EXPECT_EQ(std::get<Options>(Parse({"--speed=max"})).speed, 0);
  EXPECT_FALSE(std::get<Options>(Parse({})).headless);
}

TEST(Options, RecordingsAndContactSheetsParse) {
  // An odd size such as 161x121 passes with a .webm recording, while the error cases refuse odd
  // sides for .mp4.
  auto parsed = Parse({"--headless", "--size", "161x121", "--record", "cut.webm", "--frame-rate", "12", "--from-scene",
                       "5", "--until-scene", "7", "--contact-sheet=sheet.png", "--speed", "0.5"});
  ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<UsageError>(parsed).message;
  const Options& o = std::get<Options>(parsed);
  EXPECT_EQ(o.record_path, "cut.webm");
  EXPECT_EQ(o.frame_rate, 12);
  EXPECT_EQ(o.from_scene, 5);
  EXPECT_EQ(o.until_scene, 7);
  EXPECT_EQ(o.contact_sheet_path, "sheet.png");

  // Unset, the frame rate is 30 and the range starts at scene 1; the .MP4 extension is matched
  // whatever its case.
  const Options defaults = std::get<Options>(Parse({"--headless", "--record", "show.MP4"}));
  EXPECT_EQ(defaults.frame_rate, 30);
  EXPECT_EQ(defaults.from_scene, 1);
  // GIFs are held whole while their palette is chosen: small ones pass.
  EXPECT_TRUE(std::holds_alternative<Options>(Parse({"--headless", "--size", "320x240", "--record", "a.gif"})));
  // A range whose first and last scene are the same is accepted; only a first scene after the last
  // is refused.
  EXPECT_TRUE(std::holds_alternative<Options>(
      Parse({"--headless", "--from-scene", "7", "--until-scene", "7", "--contact-sheet", "s.png"})));
}

TEST(Options, PlotSettingsParse) {
  struct Case {
    std::vector<std::string_view> args;
    PlotSettings want;
  };
  // Expected settings with the defaults filled in; lengths are in micrometres, so 10000 is 10 mm
  // and "12.5mm" below becomes 12500.
  const auto want = [](std::optional<PaperSize> paper, std::int64_t margin = 10000, std::int64_t pen = 300,
                       std::int64_t tolerance = 50, int pens = 6) {
    PlotSettings settings;
    settings.paper = paper;
    settings.margin_um = margin;
    settings.pen_width_um = pen;
    settings.tolerance_um = tolerance;
    settings.pens = pens;
    return settings;
  };
  // The named papers come with turns true, while a WIDTHxHEIGHTmm size keeps turns false;
  // "300x200.5mm" gives 300000 by 200500.
  const Case cases[] = {
      {{}, want(std::nullopt)},
      {{"--paper", "A4"}, want(PaperSize{210000, 297000, true})},
      {{"--paper", "letter", "--margin", "12.5mm"}, want(PaperSize{215900, 279400, true}, 12500)},
      {{"--paper", "a3"}, want(PaperSize{297000, 420000, true})},
      // a size given is kept as given, not turned
      {{"--paper", "300x200.5mm", "--margin=0"}, want(PaperSize{300000, 200500, false}, 0)},
      {{"--pen-width", "0.5mm", "--tolerance", "0", "--pens", "12"}, want(std::nullopt, 10000, 500, 0, 12)},
  };
  for (const auto& c : cases) {
    // Plot options need --svg and --svg needs --headless, so each case is put after those three
    // arguments.
    std::vector<std::string_view> args = {"--headless", "--svg", "a.svg"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto parsed = Parse(args);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<UsageError>(parsed).message;
    const PlotSettings& got = std::get<Options>(parsed).plot;
    // Each non-empty case has at least two arguments, so c.args[1] is in range.
    const std::string name = c.args.empty() ? "defaults" : std::string(c.args[0]) + " " + std::string(c.args[1]);
    // ASSERT stops before c.want.paper-> is used when the expected paper is absent.
    ASSERT_EQ(got.paper.has_value(), c.want.paper.has_value()) << name;
    if (got.paper) {
      EXPECT_EQ(got.paper->width_um, c.want.paper->width_um) << name;
      EXPECT_EQ(got.paper->height_um, c.want.paper->height_um) << name;
      EXPECT_EQ(got.paper->turns, c.want.paper->turns) << name;
    }
    EXPECT_EQ(got.margin_um, c.want.margin_um) << name;
    EXPECT_EQ(got.pen_width_um, c.want.pen_width_um) << name;
    EXPECT_EQ(got.tolerance_um, c.want.tolerance_um) << name;
    EXPECT_EQ(got.pens, c.want.pens) << name;
  }
}

// A case passes when the message contains its says text, so a case may pin down just the fragment
// that matters.
TEST(Options, MistakesAreUsageErrorsThatSayWhatIsWrong) {
  struct Case {
    std::vector<std::string_view> args;
    const char* says;
    Build build = kThisBuild;
  };
  // The table covers several kinds of refusal. Values are quoted in messages. A range is named
  // when a number is out of it. An option that needs another says which one it "goes with". An
  // option missing from a build is refused with the same words, as for Build(0), a build with no
  // bits set. Window ids must fit in 32 bits, and some single-dash spellings are accepted while
  // -speed is unknown.
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option '-x'"},
      // the program takes no operands
      {{"extra"}, "unexpected argument 'extra'"},
      {{"--window", "800x600", "extra"}, "unexpected argument 'extra'"},
      {{"--headless", "--log", "-", "-"}, "unexpected argument '-'"},
      {{"--headless", "--size", "640by480"}, "malformed size '640by480'"},
      {{"--headless", "--size"}, "needs a value"},
      {{"--until-scene", "21"}, "1 to 20"},
      {{"--until-scene", "0"}, "1 to 20"},
      {{"--speed", "0"}, "0.01 to 1000"},
      {{"--speed", "fast"}, "0.01 to 1000"},
      {{"--on-battery", "sleep"}, "'pause', 'slow' or 'play'"},
      {{"--on-battery"}, "needs a value"},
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
      // a run that would write nothing, and two outputs on one stream
      {{"--headless"}, "--headless needs an output: --png, --log, --svg, --record or --contact-sheet"},
      {{"--headless"}, "--headless needs an output: --log or --svg", kBuildWeb},
      {{"--headless", "--svg", "-", "--png", "-"}, "--png - and --svg - cannot both write to standard output"},
      {{"--svg", "a.svg"}, "--svg goes with --headless"},
      // an output the build lacks: the same words and status on every build
      {{"--headless", "--record", "a.webm"},
       "--record is not available in this build: it has no way to run ffmpeg",
       kBuildWindows},
      {{"--headless", "--png", "a.png"}, "--png is not available in this build: it has no PNG encoder", kBuildWeb},
      {{"--contact-sheet", "a.png"}, "--contact-sheet is not available in this build", kBuildWeb},
      // the plot's settings
      {{"--headless", "--log", "-", "--paper", "A4"}, "--paper goes with --svg"},
      {{"--headless", "--log", "-", "--pens", "3"}, "--pens goes with --svg"},
      {{"--headless", "--svg", "a.svg", "--margin", "5"}, "--margin goes with --paper"},
      {{"--headless", "--svg", "a.svg", "--paper", "B4"}, "--paper wants A3, A4, A5, letter or WIDTHxHEIGHTmm"},
      {{"--headless", "--svg", "a.svg", "--paper", "300x200"}, "--paper wants"},
      {{"--headless", "--svg", "a.svg", "--paper", "9x200mm"}, "each side 10 to 10000 mm"},
      {{"--headless", "--svg", "a.svg", "--paper", "A5", "--margin", "74"}, "--margin leaves no room"},
      {{"--headless", "--svg", "a.svg", "--tolerance", "-0.1"}, "--tolerance wants millimetres from 0 to 10, not"},
      {{"--headless", "--svg", "a.svg", "--tolerance", "nan"}, "--tolerance wants millimetres"},
      {{"--headless", "--svg", "a.svg", "--pen-width", "0"}, "--pen-width wants millimetres from 0.01 to 10"},
      {{"--headless", "--svg", "a.svg", "--pens", "0"}, "--pens wants a whole number of pens from 1 to 1000"},
      {{"--headless", "--size", "64x48", "--stats"}, "--headless needs an output"},
      {{"--headless", "--png", "-", "--log", "-"}, "cannot both write to standard output"},
      // window ids are 32 bits wide in X11 and as Windows passes handles
      {{"--window-id", "0x100000000"}, "malformed window id '0x100000000' (want a number from 1 to 0xffffffff"},
      {{"--window-id", "4294967296"}, "malformed window id '4294967296'"},
      {{"--window-id", "0"}, "malformed window id '0'"},
      {{"/p", "0x10000000050d"}, "malformed window handle '0x10000000050d'", kBuildWindows},
      // what another build has is refused alike, before anything starts
      {{"--root"}, "--root is not available in this build", kBuildWindows},
      {{"-window-id", "7"}, "--window-id is not available in this build", kBuildWindows},
      {{"--headless", "--record", "show.mp4"}, "--record is not available in this build", kBuildWindows},
      {{"--window"}, "--window is not available in this build", kBuildLinuxHeadless},
      {{"--headless", "--png", "a.png"}, "--png is not available in this build", Build(0)},
      {{"--window", "800by600"}, "malformed size '800by600' for --window"},
      {{"-window="}, "option '-window' needs a value"},
      {{"--geometry", "800x600+10"}, "malformed geometry '800x600+10'"},
      {{"--geometry", "800x600-10"}, "malformed geometry"},
      {{"--geometry", "800x600+-10+0"}, "malformed geometry"},
      {{"--geometry", "800x600-0--1"}, "malformed geometry"},
      {{"--geometry", "800x600+0+65536"}, "malformed geometry"},
      {{"-geometry"}, "option '-geometry' needs a value"},
      {{"-root", "--headless", "--png", "a.png"}, "--root draws into an existing window"},
      {{"--root", "--window-id", "7", "--window"}, "--window-id draws into an existing window"},
      {{"-speed", "2"}, "unknown option '-speed'"},
      // a wallpaper plays behind the desktop until it is stopped
      {{"--wallpaper", "--loop"}, "--wallpaper and --loop do not go together"},
      {{"--wallpaper", "--window"}, "--wallpaper and --window do not go together"},
      {{"--wallpaper", "--root"}, "--wallpaper and --root do not go together"},
      {{"--window-id", "7", "--wallpaper"}, "--wallpaper and --window-id do not go together"},
      {{"--wallpaper", "--headless", "--log", "-"}, "--wallpaper and --headless do not go together"},
  };
  for (const auto& c : cases) {
    const auto parsed = Parse(c.args, c.build);
    // The expected text is shown so that a case which parsed without error can be found.
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.says;
    // On a mismatch the whole message is printed for comparison.
    EXPECT_NE(std::get<UsageError>(parsed).message.find(c.says), std::string::npos)
        << std::get<UsageError>(parsed).message;
  }
}

// What a hack's command line asks for, in the spellings XScreenSaver's
// daemon, its settings dialog and old ~/.xscreensaver files use.
std::string Summary(const Options& o) {
  // Only the window part has no leading space, so expected summaries without a window begin with a
  // space.
  std::ostringstream s;
  if (o.window) s << "window=" << o.window->width << 'x' << o.window->height;
  // The sign records which edge an offset is measured from, so +0 and -0 print differently.
  if (o.window_position) {
    s << (o.window_position->from_right ? '-' : '+') << o.window_position->x
      << (o.window_position->from_bottom ? '-' : '+') << o.window_position->y;
  }
  if (o.root) s << " root";
  if (o.window_id) s << " id=" << *o.window_id;
  if (o.fps) s << " fps";
  if (o.headless) s << " headless";
  if (!o.png_path.empty()) s << " png=" << o.png_path;
  // Speed is shown only when it differs from the default of 1.
  if (o.speed != 1) s << " speed=" << o.speed;
  return s.str();
}

// Accepts the single-dash spellings, hexadecimal window ids and X11 geometry strings that
// XScreenSaver uses.
TEST(Options, HackHabitsAndTheSettingsDialogsPreview) {
  struct Case {
    std::vector<std::string_view> args;
    const char* summary;
  };
  // 0x400001 is 4194305 and 4294967295 is the largest id that fits. --window without a size gives
  // 1280x720, and in --geometry==320x200+0+0 the doubled '=' is taken as one.
  const Case cases[] = {
      // the preview: the XML's command, then the dialog's --window-id
      {{"--root", "--window-id", "0x400001"}, " root id=4194305"},
      {{"--window-id", "4294967295", "--root"}, " root id=4294967295"},
      {{"-root"}, " root"},
      {{"-root", "-window-id", "42", "-fps"}, " root id=42 fps"},
      {{"-window-id=0x2a"}, " id=42"},
      {{"--window"}, "window=1280x720"},
      {{"-window", "-fps"}, "window=1280x720 fps"},
      {{"--window", "--speed", "2"}, "window=1280x720 speed=2"},
      {{"-window", "640x480"}, "window=640x480"},
      {{"--window=640x480"}, "window=640x480"},
      {{"--geometry", "800x600"}, "window=800x600"},
      {{"-geometry", "800x600+10+20"}, "window=800x600+10+20"},
      {{"--geometry==320x200+0+0"}, "window=320x200+0+0"},
      // X11's offsets from the right and the bottom edge
      {{"-geometry", "800x600-0-0"}, "window=800x600-0-0"},
      {{"--geometry", "800x600+0-0"}, "window=800x600+0-0"},
      {{"--geometry=640x480-10+20"}, "window=640x480-10+20"},
      {{"--headless", "--png", "-"}, " headless png=-"},
  };
  for (const auto& c : cases) {
    const auto parsed = Parse(c.args);
    // Every case has at least one argument, so c.args[0] is in range.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << c.args[0] << ": " << std::get<UsageError>(parsed).message;
    EXPECT_EQ(Summary(std::get<Options>(parsed)), c.summary) << c.args[0];
  }
}

// Whatever bytes a value holds, a message stays one line that moves no
// cursor and colours nothing.
TEST(Options, ControlBytesInValuesAreShownEscaped) {
  struct Case {
    std::string value;
    const char* shown;
  };
  // The NUL case is built with an explicit length so that the byte is not taken as the string's
  // end.
  const Case cases[] = {
      {"1x\n1", "'1x\\n1'"},
      {"\x1b[31mred", "'\\x1b[31mred'"},
      {"a\tb\rc", "'a\\tb\\rc'"},
      {std::string("n\0ul", 4), "'n\\x00ul'"},
      {"del\x7f", "'del\\x7f'"},
      {"csi\xc2\x9b", "'csi\\u009b'"},                             // U+009B, a control some terminals obey
      {"caf\xc3\xa9 \xe2\x82\xac", "'caf\xc3\xa9 \xe2\x82\xac'"},  // UTF-8 text kept
      {"bad\xff\xc3", "'bad\\xff\\xc3'"},                          // not UTF-8: byte by byte
      {"C:\\shows\\a.png", "'C:\\shows\\a.png'"},                  // Windows paths stay readable
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Quoted(c.value), c.shown);
    // The same value goes into four places whose errors each quote it: a size, a stray operand, a
    // window id and a recording path; each must be refused with the quoted form in its message.
    for (const std::vector<std::string_view>& args : {std::vector<std::string_view>{"--headless", "--size", c.value},
                                                      {c.value},
                                                      {"--window-id", c.value},
                                                      {"--headless", "--record", c.value}}) {
      const auto parsed = Parse(args);
      ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.shown;
      const std::string& message = std::get<UsageError>(parsed).message;
      EXPECT_NE(message.find(c.shown), std::string::npos) << message;
      // No byte of the message may be below 0x20 or be 0x7f, so no newline, tab or escape reaches
      // the terminal.
      for (char ch : message) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << message;
    }
  }
}

// Each build lists what it has, and only that; every option it has is in
// both --help and the manual.
TEST(Options, EachBuildListsWhatItHas) {
  // Every name in has must appear in both the help and the manual, and every name in lacks in
  // neither.
  struct Case {
    Build build;
    std::vector<std::string_view> has, lacks;
  };
  const Case cases[] = {
      {kBuildLinux,
       {"--window", "--root", "--window-id", "-root", "-window-id", "-fps", "-geometry", "--record", "--backend"},
       {"/s", "HWND"}},
      {kBuildLinuxHeadless, {"--headless", "--record", "--contact-sheet"}, {"--window", "--root", "--fps", "/s"}},
      {kBuildWindows,
       {"--window", "/s, /p HWND, /c, /a", "--monitors", "--contact-sheet", "-fps"},
       {"--root", "--window-id", "--record", "--backend", "--geometry", "XSCREENSAVER", "for --record"}},
  };
  for (const auto& c : cases) {
    const std::string help = UsageText(c.build);
    std::string manual = ManualOptions(c.build);
    // Erases the backslash of each roff "\-" so the manual's option names read as the help text
    // spells them; each search starts again from the beginning after an erase.
    for (std::size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.erase(at, 1);
    for (auto name : c.has) {
      EXPECT_NE(help.find(name), std::string::npos) << c.build << " help lacks " << name;
      EXPECT_NE(manual.find(name), std::string::npos) << c.build << " manual lacks " << name;
    }
    for (auto name : c.lacks) {
      EXPECT_EQ(help.find(name), std::string::npos) << c.build << " help has " << name;
      EXPECT_EQ(manual.find(name), std::string::npos) << c.build << " manual has " << name;
    }
    int listed = 0;
    // Each row whose builds mask shares a bit with this build must start its own help line,
    // indented two spaces and followed by a space when it takes a value, and must be named in the
    // manual.
    for (const OptionSpec& row : OptionTable()) {
      if (!(row.builds & c.build)) continue;
      ++listed;
      const std::string line = "\n  " + std::string(row.name) + (row.value.empty() ? "" : " ");
      // find and rfind agree only when the line occurs at most once; the next check makes sure it
      // occurs at all.
      EXPECT_EQ(help.find(line), help.rfind(line)) << row.name << " is listed once";
      EXPECT_NE(help.find(line), std::string::npos) << row.name;
      EXPECT_NE(manual.find(std::string(row.name)), std::string::npos) << row.name;
    }
    // More than eight rows per build guards against a mask test that lets almost nothing through.
    EXPECT_GT(listed, 8);
    std::istringstream lines(help);
    // Each help line is at most 79 characters long.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  }
}

// The window a command line and its environment give.
TEST(Options, PlanWindow) {
  // Each case gives a plan in the short form built below, or the start of the message of the
  // UsageError that PlanWindow returns.
  struct Case {
    std::vector<std::string_view> args;
    const char* xscreensaver_window;
    const char* plan;  // or the start of the usage error
    Build build = kThisBuild;
  };
  // With --root, an empty variable gives foreign=0, and the variable is read as a number up to 32
  // bits (0x2a is 42). A variable with a newline is quoted with the newline escaped. --window-id
  // outranks the variable, and plain --window ignores it. Only a wallpaper pauses on battery by
  // default, and the frame rate shows only when given.
  const Case cases[] = {
      {{}, "", "full-screen one once"},
      {{"--root"}, "", "foreign=0 one forever"},
      {{"--root"}, "0x2a", "foreign=42 one forever"},
      {{"--root"}, "junk", "malformed XSCREENSAVER_WINDOW 'junk'"},
      {{"--root"}, "0x100000000", "malformed XSCREENSAVER_WINDOW '0x100000000'"},
      {{"--root"}, "1\n2", "malformed XSCREENSAVER_WINDOW '1\\n2'"},
      {{"--window", "800x600"}, "0x2a", "800x600 one once"},  // no hack: the variable is not read
      {{"--window-id", "7"}, "0x2a", "foreign=7 one forever"},
      {{"--root", "--window-id", "0x400001"}, "", "foreign=4194305 one forever"},
      {{"--root", "--all-screens"}, "", "foreign=0 each forever"},
      {{"--loop"}, "", "full-screen one above-all forever"},
      {{"--loop", "--monitors", "span"}, "", "full-screen span above-all forever"},
      {{"--loop", "--window"}, "", "1280x720 one forever"},  // an ordinary window whatever else is asked
      {{"--wallpaper"}, "0x2a", "wallpaper each forever on-battery-pause"},  // not the daemon's window
      {{"--wallpaper", "--monitors", "span", "--frame-rate", "30"},
       "",
       "wallpaper span forever 30fps on-battery-pause"},
      // only a wallpaper pauses on battery unless told
      {{"--wallpaper", "--on-battery", "play"}, "", "wallpaper each forever"},
      {{"--wallpaper", "--on-battery", "slow"}, "", "wallpaper each forever on-battery-slow"},
      {{"--on-battery", "pause"}, "", "full-screen one once on-battery-pause"},
      {{"--loop", "--on-battery", "slow"}, "", "full-screen one above-all forever on-battery-slow"},
      {{"--monitors", "primary", "--frame-rate", "50"}, "", "full-screen primary once 50fps"},
      {{"--window", "640x480"}, "", "640x480 one once"},
      {{"--geometry", "640x480+5+6"}, "", "640x480+5+6 one once"},
      {{"--geometry", "640x480-5-0"}, "", "640x480-5-0 one once"},
      {{"/s"}, "", "full-screen each screensaver forever", kBuildWindows},
      {{"/p", "1234"}, "", "preview=1234 one forever", kBuildWindows},
      {{"-p:0x4d2"}, "0x2a", "preview=1234 one forever", kBuildWindows},
  };
  for (const auto& c : cases) {
    // Every command line here must parse; only PlanWindow may refuse it.
    const auto parsed = Parse(c.args, c.build);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<UsageError>(parsed).message;
    const auto planned = PlanWindow(std::get<Options>(parsed), c.xscreensaver_window);
    std::string got;
    if (const auto* error = std::get_if<UsageError>(&planned)) {
      // The message is cut to the expected text's length so that a case names only how the message
      // starts.
      got = error->message.substr(0, std::string_view(c.plan).size());
    } else {
      const WindowPlan& plan = std::get<WindowPlan>(planned);
      const WindowSettings& s = plan.settings;
      std::ostringstream o;
      // A wallpaper must sit in the wallpaper layer and not keep the display awake; otherwise the
      // text differs and the case fails.
      if (plan.target.kind == DrawTarget::Kind::kWallpaper) {
        o << (s.layer == Layer::kWallpaper && !s.keep_display_awake ? "wallpaper" : "wallpaper in the wrong layer");
      } else if (plan.target.kind == DrawTarget::Kind::kXWindow) {
        o << "foreign=" << plan.target.id;
      } else if (plan.target.kind == DrawTarget::Kind::kPreviewParent) {
        o << "preview=" << plan.target.id;
      } else if (s.full_screen) {
        o << "full-screen";
      } else {
        o << s.width << 'x' << s.height;
        if (const auto& at = plan.target.place) {
          o << (at->from_right ? '-' : '+') << at->left << (at->from_bottom ? '-' : '+') << at->top;
        }
      }
      // Indexed by the enum's numeric value, so these names must follow the order of its values.
      const char* monitors[] = {"one", "each", "span", "primary"};
      o << ' ' << monitors[static_cast<int>(s.monitors)];
      if (s.screensaver) o << " screensaver";
      if (s.layer == Layer::kAboveAll) o << " above-all";
      o << (plan.mode == ShowMode::kForever ? " forever" : " once");
      // A frame rate of 0 means none was asked for, and nothing is printed.
      if (s.frame_rate) o << ' ' << s.frame_rate << "fps";
      if (s.on_battery == OnBattery::kPause) o << " on-battery-pause";
      if (s.on_battery == OnBattery::kSlow) o << " on-battery-slow";
      got = o.str();
    }
    EXPECT_EQ(got, c.plan) << c.args.size() << " arguments, XSCREENSAVER_WINDOW=" << c.xscreensaver_window;
  }
}

// Windows starts a screensaver with one of four letters, in either case,
// after '/' or '-', the window handle separate or after a colon. A build
// that is no Windows screensaver lists none of them and takes none.
TEST(Options, WindowsScreensaverArguments) {
  using Saver = Options::Saver;
  struct Case {
    std::vector<std::string_view> args;
    Saver saver;
    std::uint64_t window;
  };
  // The letter is matched in either case after '/' or '-', and the handle may be a separate
  // argument or follow a colon, in decimal or hex (0x4d2 is 1234); /c takes a handle optionally.
  const Case cases[] = {
      {{"/s"}, Saver::kShow, 0},
      {{"/S"}, Saver::kShow, 0},
      {{"-s"}, Saver::kShow, 0},
      {{"/p", "1234"}, Saver::kPreview, 1234},
      {{"/p:1234"}, Saver::kPreview, 1234},
      {{"-P:0x4d2"}, Saver::kPreview, 1234},
      {{"/c"}, Saver::kConfigure, 0},
      {{"/c:5678"}, Saver::kConfigure, 5678},
      {{"/C", "5678"}, Saver::kConfigure, 5678},
      {{"/a", "99"}, Saver::kPassword, 99},
  };
  for (const auto& c : cases) {
    const auto parsed = Parse(c.args, kBuildWindows);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << c.args[0] << ": " << std::get<UsageError>(parsed).message;
    EXPECT_EQ(std::get<Options>(parsed).saver, c.saver) << c.args[0];
    EXPECT_EQ(std::get<Options>(parsed).saver_window, c.window) << c.args[0];
    // The same arguments must be refused in both Linux builds with a message saying they are for
    // the Windows build.
    for (Build build : {kBuildLinux, kBuildLinuxHeadless}) {
      const auto refused = Parse(c.args, build);
      ASSERT_TRUE(std::holds_alternative<UsageError>(refused)) << c.args[0] << " in build " << build;
      EXPECT_NE(std::get<UsageError>(refused).message.find("are for the Windows build"), std::string::npos)
          << std::get<UsageError>(refused).message;
    }
  }
  // Refused forms: an unknown letter, a word, /p with no handle or a handle that is not a number,
  // /s with a handle in either form, /c with two, and a bare slash.
  const std::vector<std::string_view> mistakes[] = {
      {"/x"}, {"/foo"}, {"/p"}, {"/p", "abc"}, {"/s", "5"}, {"/s:5"}, {"/c", "1", "2"}, {"/"},
  };
  for (const auto& args : mistakes) {
    EXPECT_TRUE(std::holds_alternative<UsageError>(Parse(args, kBuildWindows))) << args[0];
  }
  // Other dash options, -x included, are not taken for screensaver letters.
  EXPECT_FALSE(IsScreensaverArgument("-h"));
  EXPECT_FALSE(IsScreensaverArgument("--speed"));
  EXPECT_FALSE(IsScreensaverArgument("-x"));
}

TEST(Options, ScreensaverFilesEndInScr) {
  // The .scr ending is matched in any case, and a name that is only "scr" with no dot does not
  // count.
  EXPECT_TRUE(IsScreensaverFile("C:\\Windows\\System32\\CURVESHOW.SCR"));
  EXPECT_TRUE(IsScreensaverFile("curveshow.scr"));
  EXPECT_FALSE(IsScreensaverFile("curveshow.exe"));
  EXPECT_FALSE(IsScreensaverFile("scr"));
}

}  // namespace
}  // namespace curveshow
