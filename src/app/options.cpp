/*
 * Parses the command line against one table of option rows and renders the same rows as --help
 * text and as man-page requests. ParseOptions hands Windows screensaver arguments to their own
 * parser; otherwise it splits "--name=value", finds each row with FindOption, gathers the value as
 * the row's Takes says and calls the row's apply function, which writes into a shared ParseState.
 * Only after every argument is read does CheckTogether judge combinations and parse --frame-rate,
 * whose range depends on --headless. UsageText and ManualOptions filter the rows by build with
 * InBuild, and messages quote user text through Quoted so that it stays on one line.
 */
#include "app/options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/recorder.h"
#include "app/video_format.h"

namespace curveshow {

// The version comes from the build (project(VERSION) in CMakeLists.txt).
const char kVersionLine[] = "curveshow " CURVESHOW_VERSION_TEXT;

#if defined(_WIN32)
// The tests run in order, so a Windows or Emscripten build is never the headless Linux build,
// whatever else is defined.
const Build kThisBuild = kBuildWindows;
#elif defined(__EMSCRIPTEN__)
const Build kThisBuild = kBuildWeb;
#elif defined(CURVESHOW_NO_WINDOW)
const Build kThisBuild = kBuildLinuxHeadless;
#else
const Build kThisBuild = kBuildLinux;
#endif

// What the table's rows store into: the options, and what can only be
// checked once every argument is read.
struct ParseState {
  // Filled by the rows' apply functions in argument order, so for most fields a repeated option's
  // last value wins.
  Options o;
  // Kept as raw text: whether it means 1 to 120 frames for --record or 10 to 240 for a window
  // depends on --headless, which may come later on the line, so CheckTogether parses it.
  std::optional<std::string_view> frame_rate;
};

namespace {

// Bit sets of Build, tested against a build with InBuild; kLinux covers both Linux builds,
// kWindowed the builds that open a window.
constexpr unsigned kLinux = kBuildLinux | kBuildLinuxHeadless;
constexpr unsigned kWindowed = kBuildLinux | kBuildWindows;
// Builds that write PNG pictures (the web page's picture is its canvas).
constexpr unsigned kPictures = kBuildLinux | kBuildLinuxHeadless | kBuildWindows;

// An integer of type T from the whole text: from_chars takes no leading space or '+', stops at the
// first foreign character and reports overflow, so "12a", " 12" and a number past T's range all
// give false. On "12a" *out already holds 12 when false comes back.
template <typename T>
bool ParseWhole(std::string_view text, T* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// A decimal number, the whole text, whatever the locale.
bool ParseDecimal(std::string_view text, double* out) {
#if defined(__cpp_lib_to_chars)
  // from_chars reads exponents, so "1e2" gives 100; it also reads "inf" and "nan", which the
  // --speed row's range test turns away.
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end && !text.empty();
#else
  // Standard libraries without from_chars for doubles (emscripten's libc++
  // 13) have strtod, whose locale there is always "C"; what from_chars
  // refuses and strtod takes (space, '+', hex) is refused first.
  if (text.empty() || text.front() == '+' || text.find_first_of(" \t\n\v\f\rxX") != std::string_view::npos) {
    return false;
  }
  // strtod needs a terminated string, which a string_view need not be.
  const std::string copy(text);
  char* end = nullptr;
  *out = std::strtod(copy.c_str(), &end);
  // Anything left after the number, as in "2.5s", makes the text fail.
  return end == copy.c_str() + copy.size();
#endif
}

using Problem = std::optional<std::string>;

// Cannot fail; giving a flag twice just sets it again.
Problem SetFlag(bool* flag) {
  *flag = true;
  return std::nullopt;
}

Problem SetPath(std::string* path, std::string_view spelled, std::string_view value) {
  // An empty value, as from "--png=", is refused here; "-" is stored as it is.
  if (value.empty()) return "option " + Quoted(spelled) + " needs a value";
  *path = std::string(value);
  return std::nullopt;
}

Problem SetSize(std::optional<Size>* size, std::string_view spelled, std::string_view value) {
  *size = ParseSize(value);
  if (*size) return std::nullopt;
  return "malformed size " + Quoted(value) + " for " + std::string(spelled) + " (want WxH, each side 1 to 65535)";
}

// One of the named choices, or a message listing them all.
template <typename T>
Problem SetChoice(T* out, std::string_view spelled, std::string_view value,
                  std::initializer_list<std::pair<std::string_view, T>> choices) {
  // The list of names grows while the choices are tried, so it is complete only when nothing
  // matched, the one case that reaches the message. With three choices it reads "'each', 'span' or
  // 'primary'": ", " between names and " or " before the last.
  std::string names;
  std::size_t i = 0;
  for (const auto& [name, choice] : choices) {
    if (value == name) {
      *out = choice;
      return std::nullopt;
    }
    if (i > 0) names += i + 1 == choices.size() ? " or " : ", ";
    names += Quoted(name);
    ++i;
  }
  return std::string(spelled) + " wants " + names + ", not " + Quoted(value);
}

Problem SetScene(int* scene, std::string_view spelled, std::string_view value) {
  // The number is written into the field before its range is checked; a malformed or out-of-range
  // one returns a message, which ends the parse.
  if (ParseWhole(value, scene) && *scene >= 1 && *scene <= kSceneCount) return std::nullopt;
  return std::string(spelled) + " wants a scene number from 1 to " + std::to_string(kSceneCount) + ", not " +
         Quoted(value);
}

// The range ParseWindowId enforces, spelled out for --window-id's message.
constexpr std::string_view kWindowIdRange = "want a number from 1 to 0xffffffff, decimal or 0x hex";

// The table. A build that lacks an option still parses it, so that a
// command line means the same everywhere, and says at run time that it
// cannot do it; --help and the manual list only what the build has.
constexpr OptionSpec kOptions[] = {
    {"--window", "-window", "[WxH]", Takes::kOptionalValue, kWindowed,
     "play in an ordinary window of that inner size (default 1280x720)",
     [](ParseState& s, std::string_view spelled, std::string_view value) -> Problem {
       // Empty only when no value followed, since the parser refuses "--window="; the window then
       // gets kDefaultWindowSize, 1280x720.
       if (value.empty()) {
         s.o.window = kDefaultWindowSize;
         return std::nullopt;
       }
       return SetSize(&s.o.window, spelled, value);
     }},
    {"--geometry", "-geometry", "WxH[+X+Y]", Takes::kValue, kBuildLinux,
     "the same, as X11 programs take it; +X+Y places the window's top-left corner",
     [](ParseState& s, std::string_view spelled, std::string_view value) -> Problem {
       const auto geometry = ParseGeometry(value);
       if (!geometry) {
         return "malformed geometry " + Quoted(value) + " for " + std::string(spelled) +
                " (want WxH or WxH+X+Y, each side 1 to 65535)";
       }
       // Both fields are replaced, so "--geometry 800x600" after "--geometry 800x600+10+20" drops
       // the earlier position, while a later --window changes only the size.
       s.o.window = geometry->first;
       s.o.window_position = geometry->second;
       return std::nullopt;
     }},
    {"--speed", "", "X", Takes::kValue, kBuildAll,
     "pace: X times 50,000 steps per second (0.01 to 1000), or 'max' for as fast as the machine goes",
     [](ParseState& s, std::string_view, std::string_view value) -> Problem {
       // 'max' is stored as 0, the value CheckRecording turns away for --record.
       if (value == "max") {
         s.o.speed = 0;
         return std::nullopt;
       }
       double speed = 0;
       // The negated conjunction also refuses NaN, for which both comparisons are false; "0.005"
       // and "1001" fail, "1e2" gives 100.
       if (!ParseDecimal(value, &speed) || !(speed >= 0.01 && speed <= 1000)) {
         return "--speed wants a factor from 0.01 to 1000 or 'max', not " + Quoted(value);
       }
       s.o.speed = speed;
       return std::nullopt;
     }},
    {"--stats", "", "", Takes::kNothing, kBuildAll, "print pacing figures on stderr at the end",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.stats); }},
    {"--all-screens", "", "", Takes::kNothing, kWindowed, "one show per monitor (the same as --monitors each)",
     [](ParseState& s, std::string_view, std::string_view) -> Problem {
       // --all-screens and --monitors write the same field, so whichever comes last wins.
       s.o.monitors = Monitors::kEach;
       return std::nullopt;
     }},
    {"--monitors", "", "HOW", Takes::kValue, kWindowed,
     "full screen over every monitor: 'each' (a show per monitor), 'span' (one show over all of them) or 'primary' (a "
     "show on the primary one, the rest black)",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       // A local, because SetChoice stores a plain T while the field is std::optional<Monitors>;
       // the field is set only on a match.
       Monitors monitors{};
       const Problem problem =
           SetChoice(&monitors, spelled, value,
                     {{"each", Monitors::kEach}, {"span", Monitors::kSpan}, {"primary", Monitors::kPrimary}});
       if (!problem) s.o.monitors = monitors;
       return problem;
     }},
    {"--loop", "", "", Takes::kNothing, kWindowed,
     "play the show again after its end, until a click or a key ends it (for a screensaver started by an idle daemon)",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.loop); }},
    {"--backend", "", "NAME", Takes::kValue, kBuildLinux,
     "the window system: 'x11' or 'wayland' (default: Wayland when WAYLAND_DISPLAY is set, else X11)",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       // The stored view points at the choice's literal in this list, not at the argument text, so
       // it stays valid after the arguments are gone.
       return SetChoice(&s.o.backend, spelled, value, {{"x11", "x11"}, {"wayland", "wayland"}});
     }},
    {"--fps", "-fps", "", Takes::kNothing, kWindowed, "show the frame rate and steps per second in a corner",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.fps); }},
    // One option, three texts: what it does depends on what the build has.
    {"--frame-rate", "", "N", Takes::kValue, kBuildLinux,
     "frames a second for --record (1 to 120, default 30), or at most that many with a window (10 to 240; default the "
     "display's rate)",
     [](ParseState& s, std::string_view, std::string_view value) -> Problem {
       // The only --frame-rate row with an apply function, so FindOption finds it in every build;
       // the two rows below only carry the help texts of the headless Linux and Windows builds.
       s.frame_rate = value;
       return std::nullopt;
     }},
    {"--frame-rate", "", "N", Takes::kValue, kBuildLinuxHeadless, "frames a second for --record (1 to 120, default 30)",
     nullptr},
    {"--frame-rate", "", "N", Takes::kValue, kBuildWindows,
     "at most that many frames a second in the window (10 to 240; default the display's rate)", nullptr},
    {"--root", "-root", "", Takes::kNothing, kBuildLinux,
     "as an XScreenSaver hack: draw into $XSCREENSAVER_WINDOW or the root window, take no input, start again after the "
     "end",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.root); }},
    {"--window-id", "-window-id", "ID", Takes::kValue, kBuildLinux,
     "the same, into that existing X window (decimal or 0x hex); wins over --root, as the settings dialog's preview "
     "passes both",
     [](ParseState& s, std::string_view, std::string_view value) -> Problem {
       // ParseWindowId refuses 0, a number past 32 bits and any trailing text, leaving the field
       // empty on failure.
       s.o.window_id = ParseWindowId(value);
       if (s.o.window_id) return std::nullopt;
       return "malformed window id " + Quoted(value) + " (" + std::string(kWindowIdRange) + ")";
     }},
    {"--headless", "", "", Takes::kNothing, kBuildAll,
     "render without a window, as fast as possible, into the outputs below",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.headless); }},
    {"--size", "", "WxH", Takes::kValue, kBuildAll, "drawing size for --headless (default 1920x1080)",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       // Whether --size goes with --headless is checked only once every argument is read.
       return SetSize(&s.o.size, spelled, value);
     }},
    {"--png", "", "FILE", Takes::kValue, kPictures,
     "write the last picture as a PNG; '-' is standard output (with --headless)",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       return SetPath(&s.o.png_path, spelled, value);
     }},
    {"--log", "", "FILE", Takes::kValue, kBuildAll, "write the draw-call log; '-' is standard output",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       return SetPath(&s.o.log_path, spelled, value);
     }},
    {"--until-scene", "", "N", Takes::kValue, kBuildAll,
     "stop after scene N's loop (1 to 20); scenes 3 and 20 erase what came before them and end on a black picture",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       return SetScene(&s.o.until_scene, spelled, value);
     }},
    {"--from-scene", "", "N", Takes::kValue, kBuildAll,
     "start recordings and contact sheets at scene N (with --headless); the show still runs from its start, and --png "
     "still writes the picture at the end",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       // The order of --from-scene and --until-scene is checked in CheckTogether, as either may
       // come first on the line.
       return SetScene(&s.o.from_scene, spelled, value);
     }},
    {"--record", "", "FILE", Takes::kValue, kLinux,
     "record the show as a video, paced as the window plays it (with --headless); FILE ends in .mp4, .webm or .gif; "
     "needs ffmpeg (CURVESHOW_FFMPEG may name the program)",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       // Only the path is kept here; its extension, the pace and the size are judged by
       // CheckRecording after all arguments.
       return SetPath(&s.o.record_path, spelled, value);
     }},
    {"--contact-sheet", "", "FILE", Takes::kValue, kPictures,
     "write one PNG of each scene's last picture, labelled, in a grid of five columns (with --headless)",
     [](ParseState& s, std::string_view spelled, std::string_view value) {
       return SetPath(&s.o.contact_sheet_path, spelled, value);
     }},
    {"/s, /p HWND, /c, /a", "", "", Takes::kWindowsSaver, kBuildWindows,
     "as a Windows screensaver: the show on every monitor, the preview, the settings dialog, the password", nullptr},
    {"--version", "", "", Takes::kNothing, kBuildAll, "print the version and exit",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.version); }},
    {"--help", "-h", "", Takes::kNothing, kBuildAll, "print this help and exit",
     [](ParseState& s, std::string_view, std::string_view) { return SetFlag(&s.o.help); }},
};

// The row an argument names, if any: "--name" or a row's single-dash alias.
const OptionSpec* FindOption(std::string_view spelled) {
  // A bare "-", a one-character text and anything not starting with '-' name no row, so
  // ParseOptions reports them as unknown options; the first matching row in table order wins.
  if (spelled.size() < 2 || spelled[0] != '-') return nullptr;
  for (const OptionSpec& row : kOptions) {
    if (row.apply == nullptr) continue;  // the texts of a row above, or not parsed here
    if (spelled == row.name || (!row.alias.empty() && spelled == row.alias)) return &row;
  }
  return nullptr;
}

// A row's builds is a set, so the test passes when it shares any bit with build.
bool InBuild(const OptionSpec& row, Build build) { return (row.builds & build) != 0; }

// "--png, --log, --record or --contact-sheet", as the build has them.
std::string OutputOptions(Build build) {
  // The outer loop fixes the order of the list whatever the table's; a headless Linux build gets
  // "--png, --log, --record or --contact-sheet", the web build just "--log".
  std::vector<std::string_view> names;
  for (std::string_view name : {"--png", "--log", "--record", "--contact-sheet"}) {
    for (const OptionSpec& row : kOptions) {
      if (row.name == name && InBuild(row, build)) names.push_back(name);
    }
  }
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  return list;
}

}  // namespace

std::span<const OptionSpec> OptionTable() { return kOptions; }

// Walks the text byte by byte: printable ASCII is copied, ASCII controls and DEL become "\n",
// "\r", "\t" or "\x" with two hex digits, and bytes of 0x80 and up go to the multi-byte check
// below.
std::string EscapeControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // The output is never shorter than the input, as every byte becomes itself or an escape.
  out.reserve(text.size());
  const auto escape_byte = [&](unsigned char c) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\x";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      escape_byte(c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // A character of several bytes is kept whole if it is well formed and
    // not one of the C1 controls (U+0080 to U+009F, which some terminals
    // obey); anything else is shown byte by byte.
    const std::size_t length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    // A sequence cut off by the end of the text is not whole: "\xe2\x82" at the end gives "\xe2"
    // and then, on the next pass, "\x82", a continuation byte having length 0.
    bool whole = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
    }
    if (whole && length == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
      out += "\\u00";
      const auto code = static_cast<unsigned char>(text[i + 1]);  // U+0080 to U+009F
      out.push_back(kHex[code >> 4]);
      out.push_back(kHex[code & 15]);
      i += 2;
    } else if (whole) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      escape_byte(c);
      ++i;
    }
  }
  return out;
}

std::string Quoted(std::string_view value) {
  // Single quotes inside the value are kept as they are; only controls are escaped.
  std::string quoted(1, '\'');
  quoted += EscapeControls(value);
  quoted += '\'';
  return quoted;
}

// A "0x" or "0X" prefix selects base 16 and is dropped before from_chars, which takes no prefix
// itself; "0x" alone, "0", "-1", "0x100000000" and "12 " all fail.
std::optional<std::uint64_t> ParseWindowId(std::string_view text) {
  std::uint64_t id = 0;
  const bool hex = text.starts_with("0x") || text.starts_with("0X");
  if (hex) text.remove_prefix(2);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, id, hex ? 16 : 10);
  if (ec != std::errc() || ptr != end || text.empty() || id == 0 || id > 0xffffffffu) return std::nullopt;
  return id;
}

// Splits at the first 'x' or 'X': "640x480" gives 640 by 480, "640x480x2" fails because "480x2" is
// not a whole number, and "0x480" fails on the width range.
std::optional<Size> ParseSize(std::string_view text) {
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  Size size;
  if (!ParseWhole(text.substr(0, x), &size.width) || !ParseWhole(text.substr(x + 1), &size.height)) {
    return std::nullopt;
  }
  if (size.width < 1 || size.width > 65535 || size.height < 1 || size.height > 65535) return std::nullopt;
  return size;
}

// A leading '=' is dropped; the size is the text before the first '+', the position the two whole
// numbers around the next '+'. "=800x600+10+20" gives 800x600 at 10,20; "800x600+10" fails for
// want of the second '+', and "800x600-10+20" fails in ParseSize, as "600-10" is no whole number.
std::optional<std::pair<Size, std::optional<Position>>> ParseGeometry(std::string_view text) {
  if (text.starts_with('=')) text.remove_prefix(1);
  const auto plus = text.find('+');
  const auto size = ParseSize(text.substr(0, plus));
  if (!size) return std::nullopt;
  if (plus == std::string_view::npos) return std::pair{*size, std::optional<Position>()};
  const std::string_view place = text.substr(plus + 1);
  const auto second = place.find('+');
  if (second == std::string_view::npos) return std::nullopt;
  Position at;
  if (!ParseWhole(place.substr(0, second), &at.x) || !ParseWhole(place.substr(second + 1), &at.y) || at.x < 0 ||
      at.x > 65535 || at.y < 0 || at.y > 65535) {
    return std::nullopt;
  }
  return std::pair{*size, std::optional<Position>(at)};
}

bool IsScreensaverFile(std::string_view path) {
  // Only the last four characters are lowered, so "SAVER.SCR" and "a.Scr" match, and a path under
  // four characters never does.
  if (path.size() < 4) return false;
  std::string ending(path.substr(path.size() - 4));
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".scr";
}

bool IsScreensaverArgument(std::string_view arg) {
  // Any argument of two or more characters after '/' counts, so "/x" and "/tmp/a" go to the
  // screensaver parser and get its error; after '-' only the letters s, p, c and a count, so
  // "-P:1234" does and "-stats" or "--size" do not.
  if (arg.starts_with('/')) return arg.size() >= 2;
  // "-s", "-P:1234": one of the screensaver's letters, alone or before a colon
  return arg.size() >= 2 && arg[0] == '-' && std::string_view("spcaSPCA").find(arg[1]) != std::string_view::npos &&
         (arg.size() == 2 || arg[2] == ':');
}

namespace {

// Windows starts a screensaver as "NAME.scr /s", "/p HWND", "/c[:HWND]" or
// "/a HWND": one letter after '/' or '-', in either case, the window handle
// separate or after a colon, and nothing else on the line.
std::variant<Options, UsageError> ParseScreensaverArguments(const std::vector<std::string_view>& args) {
  // Expects args[0] to have passed IsScreensaverArgument, so arg[1] exists; ParseOptions calls it
  // only then.
  Options o;
  const std::string_view arg = args[0];
  const auto unknown = [&] {
    return UsageError{"unknown screensaver argument " + Quoted(arg) + " (want /s, /p HWND, /c or /a)"};
  };
  if (arg.size() > 2 && arg[2] != ':') return unknown();
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
  std::optional<std::string_view> handle;
  std::size_t used = 1;
  // The handle is the text after the colon, or the next argument for any letter but 's', so "/p
  // 1234" uses two arguments and "/s 5" leaves "5" unused.
  if (arg.size() > 2) {
    handle = arg.substr(3);
  } else if (letter != 's' && args.size() > 1) {
    handle = args[1];
    used = 2;
  }
  // The letter is judged only after the handle is gathered, yet before any other check, so "/x 5"
  // reports the unknown argument rather than the 5.
  switch (letter) {
    case 's': o.saver = Options::Saver::kShow; break;
    case 'p': o.saver = Options::Saver::kPreview; break;
    case 'c': o.saver = Options::Saver::kConfigure; break;
    case 'a': o.saver = Options::Saver::kPassword; break;
    default: return unknown();
  }
  // Anything past what the letter used is refused: "/s 5" gives "unexpected '5' after '/s'", as
  // does a third argument after "/p 1234".
  if (used < args.size()) return UsageError{"unexpected " + Quoted(args[used]) + " after " + Quoted(arg)};
  if (handle) {
    const auto window = ParseWindowId(*handle);
    // A handle after /s, as in "/s:5", is refused like a malformed one, and "/p:" fails on its
    // empty handle; /c and /a take a handle or none.
    if (!window || o.saver == Options::Saver::kShow) {
      return UsageError{"malformed window handle " + Quoted(*handle) + " with " + Quoted(arg.substr(0, 2))};
    }
    o.saver_window = *window;
  } else if (o.saver == Options::Saver::kPreview) {
    return UsageError{"/p needs the preview window's handle"};
  }
  return o;
}

// What the options mean together, once all are read.
std::optional<UsageError> CheckTogether(ParseState& state) {
  // Checks run in a fixed order and the first that fails is the one reported; some also store
  // values, as --frame-rate is parsed here into o.
  Options& o = state.o;
  if (o.headless && o.window) return UsageError{"--headless and --window do not go together"};
  // o.window is set by --window and by --geometry alike, so either one conflicts here.
  if ((o.root || o.window_id) && (o.headless || o.window)) {
    return UsageError{std::string(o.window_id ? "--window-id" : "--root") + " draws into an existing window; it " +
                      "goes with neither --headless nor --window"};
  }
  // Only one option is named, --fps before --loop before --monitors, even when several are given.
  if ((o.monitors || o.fps || o.loop) && o.headless) {
    return UsageError{std::string(o.fps    ? "--fps"
                                  : o.loop ? "--loop"
                                           : "--monitors") +
                      " goes with a window, not --headless"};
  }
  if (o.size && !o.headless) return UsageError{"--size goes with --headless (use --window WxH for a window)"};
  if (!o.png_path.empty() && !o.headless) return UsageError{"--png goes with --headless"};
  // Two outputs on standard output would mix their bytes in one stream.
  if (o.png_path == "-" && o.log_path == "-") {
    return UsageError{"--png - and --log - cannot both write to standard output"};
  }
  // The window always plays from the start; only outputs can start later.
  if (o.from_scene > 1 && !o.headless) return UsageError{"--from-scene goes with --headless"};
  // until_scene defaults to kSceneCount and SetScene keeps both within range, so this fails only
  // for a lower --until-scene, as in "--from-scene 5 --until-scene 3".
  if (o.from_scene > o.until_scene) {
    return UsageError{"--from-scene " + std::to_string(o.from_scene) + " comes after --until-scene " +
                      std::to_string(o.until_scene)};
  }
  if (!o.contact_sheet_path.empty() && !o.headless) return UsageError{"--contact-sheet goes with --headless"};
  // "-" is refused outright, as a contact sheet is only ever written to a named file.
  if (o.contact_sheet_path == "-") return UsageError{"--contact-sheet needs a file name"};
  const auto& frame_rate = state.frame_rate;
  // With --headless the rate is the recording's, 1 to 120 into frame_rate; otherwise it caps the
  // window, 10 to 240 into window_frame_rate. So "--frame-rate 5" passes with --headless --record
  // a.mp4 and fails without --headless.
  if (frame_rate && o.headless) {
    if (o.record_path.empty()) return UsageError{"--frame-rate goes with --record or a window"};
    if (!ParseWhole(*frame_rate, &o.frame_rate) || o.frame_rate < 1 || o.frame_rate > 120) {
      return UsageError{"--frame-rate wants a whole number of frames a second from 1 to 120 for --record, not " +
                        Quoted(*frame_rate)};
    }
  } else if (frame_rate) {
    if (!ParseWhole(*frame_rate, &o.window_frame_rate) || o.window_frame_rate < 10 || o.window_frame_rate > 240) {
      return UsageError{"--frame-rate wants a whole number of frames a second from 10 to 240 for a window, not " +
                        Quoted(*frame_rate)};
    }
  }
  if (!o.record_path.empty()) {
    // Runs after frame_rate has been stored, so CheckRecording reads the rate given on the line.
    if (auto e = CheckRecording(o)) return *e;
  }
  // A run that writes nothing would work for minutes and show nobody anything.
  if (o.headless && o.png_path.empty() && o.log_path.empty() && o.record_path.empty() && o.contact_sheet_path.empty() &&
      !o.help && !o.version) {
    // The list names only the outputs this build has, and --help or --version on the line excuse a
    // missing one.
    return UsageError{"--headless needs an output: " + OutputOptions(kThisBuild)};
  }
  return std::nullopt;
}

}  // namespace

std::variant<Options, UsageError> ParseOptions(const std::vector<std::string_view>& args) {
  // Screensaver arguments are recognized only as the first argument; anywhere later they are
  // unknown options.
  if (!args.empty() && IsScreensaverArgument(args[0])) return ParseScreensaverArguments(args);
  ParseState state;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view spelled = args[i];
    std::optional<std::string_view> inline_value;
    if (spelled.starts_with('-')) {
      // Only arguments starting with '-' are split, at the first '=', so "--log=a=b" logs to
      // "a=b"; an unknown option's message quotes the whole argument, value included.
      if (const auto eq = spelled.find('='); eq != std::string_view::npos) {
        inline_value = spelled.substr(eq + 1);
        spelled = spelled.substr(0, eq);
      }
    }
    const OptionSpec* row = FindOption(spelled);
    if (!row) return UsageError{"unknown option " + Quoted(args[i])};

    // Stays empty for kNothing and for kOptionalValue with no value, which is how the --window row
    // tells that none came.
    std::string_view value;
    switch (row->takes) {
      case Takes::kNothing:
        if (inline_value) return UsageError{"option " + Quoted(spelled) + " takes no value"};
        break;
      case Takes::kValue:
        if (inline_value) {
          value = *inline_value;
        } else if (i + 1 < args.size()) {
          // The next argument is taken even if it starts with '-', so "--log -" logs to standard
          // output.
          value = args[++i];
        } else {
          return UsageError{"option " + Quoted(spelled) + " needs a value"};
        }
        break;
      case Takes::kOptionalValue:
        if (inline_value) {
          value = *inline_value;
          if (value.empty()) return UsageError{"option " + Quoted(spelled) + " needs a value after '='"};
        } else if (i + 1 < args.size() && !args[i + 1].starts_with('-')) {
          value = args[++i];
        }
        break;
      case Takes::kWindowsSaver: break;  // never found: FindOption skips such rows
    }
    // The first problem ends the parse; whatever was applied before it is dropped with state.
    if (auto problem = row->apply(state, spelled, value)) return UsageError{*problem};
  }
  if (auto e = CheckTogether(state)) return *e;
  return state.o;
}

std::optional<UsageError> CheckRecording(const Options& o) {
  // Checks in order: --headless, a format known from the extension, a pace other than 'max', then
  // the format's size limits, using the headless default size when --size is absent.
  if (!o.headless) return UsageError{"--record goes with --headless"};
  const auto format = VideoFormatOf(o.record_path);
  if (!format) {
    return UsageError{"cannot tell the video type of " + Quoted(o.record_path) +
                      " (--record makes .mp4, .webm or .gif files)"};
  }
  // A recording is paced by the show's clock; at 'max' there is none.
  if (o.speed == 0) return UsageError{"--record needs a pace: give --speed a factor, not 'max'"};
  const Size size = o.size.value_or(kDefaultHeadlessSize);
  // --size 1281x720 with a.mp4 fails here, while the same size passes with .webm.
  if (*format == VideoFormat::kMp4 && (size.width % 2 != 0 || size.height % 2 != 0)) {
    return UsageError{"an .mp4 recording needs an even width and height, not " + std::to_string(size.width) + "x" +
                      std::to_string(size.height) + " (.webm and .gif take any size)"};
  }
  if (*format == VideoFormat::kGif) {
    // 4LL widens the product to at least long long before width and height multiply in; at the
    // default 1920x1080 each frame counts 8,294,400 bytes, so 100 frames make 829,440,000, shown
    // as 791 MiB by the shift.
    const long long bytes = RecordingFrames(o) * 4LL * size.width * size.height;
    if (bytes > kGifFrameBytesLimit) {
      return UsageError{"a GIF of that many frames at that size needs " + std::to_string(bytes >> 20) +
                        " MiB while its palette is chosen (at most " + std::to_string(kGifFrameBytesLimit >> 20) +
                        "); record fewer scenes, a smaller size or a lower frame rate, or use .mp4 or .webm"};
    }
  }
  return std::nullopt;
}

namespace {

// Words of text, wrapped to lines of at most width characters after indent.
void AppendWrapped(std::string* out, std::string_view text, std::size_t indent, std::size_t first_used,
                   std::size_t width) {
  // Splits on single spaces and starts a new line, indented by indent, when the next word and its
  // space would pass width; first_used is the column the first word starts at. A word wider than
  // the room stays whole on its own line, and the output always ends with a newline, an empty text
  // giving just that.
  std::size_t used = first_used;
  bool line_start = true;
  while (!text.empty()) {
    const auto space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    if (!line_start && used + 1 + word.size() > width) {
      out->push_back('\n');
      out->append(indent, ' ');
      used = indent;
      line_start = true;
    }
    if (!line_start) {
      out->push_back(' ');
      ++used;
    }
    out->append(word);
    used += word.size();
    line_start = false;
  }
  out->push_back('\n');
}

// The single-dash forms this build takes, as a sentence: "-root, -fps and -h".
std::string AliasList(Build build) {
  // Table order, so a windowed Linux build gives "-window, -geometry, -fps, -root, -window-id and
  // -h", and the headless Linux and web builds just "-h".
  std::vector<std::string_view> aliases;
  for (const OptionSpec& row : kOptions) {
    if (!row.alias.empty() && InBuild(row, build)) aliases.push_back(row.alias);
  }
  std::string list;
  for (std::size_t i = 0; i < aliases.size(); ++i) {
    if (i > 0) list += i + 1 == aliases.size() ? " and " : ", ";
    list += aliases[i];
  }
  return list;
}

std::string ExitStatusText(Build build) {
  std::string text =
      "Exit status: 0 when the show ends, by itself or by the user; 1 for a failure such as an unwritable output or no "
      "display; 2 for a usage error; 3 for a run-time fault of the show; 130 when a run with --headless is interrupted "
      "(Ctrl-C), leaving no output behind.";
  // Linux with a window and Windows get the Ctrl-C sentence; the two builds without a window do
  // not.
  if (build != kBuildLinuxHeadless && build != kBuildWeb) text += " The window ends on Ctrl-C as on a click, with 0.";
  return text;
}

// Roff for the manual: '-' as a minus (so that the option can be searched
// for and copied) and the backslash as itself.
std::string Roff(std::string_view text) {
  // "-" becomes "\-", which roff prints as a minus, and "\" becomes "\e", which roff prints as a
  // backslash.
  std::string out;
  for (char c : text) {
    if (c == '-') {
      out += "\\-";
    } else if (c == '\\') {
      out += "\\e";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string UsageText(Build build) {
  // Each row the build has gets its name and value label from column 2 and its help from column
  // 22, wrapped at 79. "  --window [WxH]" is 16 columns and is padded with 6 spaces. Rows with no
  // apply function are listed too, which is how Windows shows its own --frame-rate text.
  constexpr std::size_t kHelpColumn = 22;
  constexpr std::size_t kWidth = 79;
  std::string text =
      "Usage: curveshow [OPTION]...\n"
      "Plays the curve show full screen; a click or a character key ends it.\n"
      "\n";
  for (const OptionSpec& row : kOptions) {
    if (!InBuild(row, build)) continue;
    std::string left(2, ' ');
    left += row.name;
    if (!row.value.empty()) {
      left += ' ';
      left += row.value;
    }
    text += left;
    std::size_t used = left.size();
    // At least one space must separate name and help, so a left part of 21 columns or more, such
    // as the 22 of "  --contact-sheet FILE", moves the help down a line.
    if (used + 1 >= kHelpColumn) {
      text += "\n";
      used = 0;
    }
    text.append(kHelpColumn - used, ' ');
    AppendWrapped(&text, row.help, kHelpColumn, kHelpColumn, kWidth);
  }
  text += "\n";
  if (const std::string aliases = AliasList(build); !aliases.empty()) {
    const bool hacks = (build & kBuildLinux) != 0;  // a build that makes XScreenSaver hacks
    AppendWrapped(
        &text,
        aliases + " are the same as their two-dash forms" + (hacks ? ", as XScreenSaver's hacks take them." : "."), 0,
        0, kWidth);
    text += "\n";
  }
  AppendWrapped(&text, ExitStatusText(build), 0, 0, kWidth);
  return text;
}

std::string ManualOptions(Build build) {
  // One .TP paragraph per row of the build: the name in bold, the value label in italics, then the
  // alias; the screensaver row, whose name already spells its arguments, gets the name alone.
  std::string text;
  for (const OptionSpec& row : kOptions) {
    if (!InBuild(row, build)) continue;
    text += ".TP\n";
    if (row.takes == Takes::kWindowsSaver) {
      text += "\\fB" + Roff(row.name) + "\\fR\n";
    } else {
      text += "\\fB" + Roff(row.name) + "\\fR";
      if (!row.value.empty()) text += " \\fI" + Roff(row.value) + "\\fR";
      if (!row.alias.empty()) text += ", \\fB" + Roff(row.alias) + "\\fR";
      text += "\n";
    }
    std::string help(row.help);
    // The help texts start in lower case and have no final period, so the manual raises the first
    // letter and adds one.
    help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
    text += Roff(help) + ".\n";
  }
  return text;
}

}  // namespace curveshow
