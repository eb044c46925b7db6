#include "app/web/page_settings.h"

#include <vector>

#include "app/cli/option_checks.h"

namespace curveshow {
namespace {

enum class Kind {
  kOption,  // the command-line option of that name, its value and its rule
  kFlag,    // the page's own, taking no value
  kSize,    // the page's own, WxH
};

std::string FrameRateHelp() {
  return "at most that many frames a second (" + std::to_string(kWindowFrameRateLeast) + " to " +
         std::to_string(kWindowFrameRateMost) + "; default the display's rate)";
}

std::string SizeHelp() {
  return "a fixed drawing area of W x H CSS pixels, drawn at the screen's device pixels and centred (" +
         std::string(kSizeRule) + "); with or without it, the page draws at most " +
         std::to_string(kPageDeviceScaleMost) + " device pixels to a CSS pixel";
}

struct PageRow {
  std::string_view name;
  Kind kind;
  std::string_view help;                 // empty: help_text's, or else the option's own
  std::string (*help_text)() = nullptr;  // a help built from the rule's numbers
  bool PageSettings::*flag = nullptr;    // kFlag: what it sets
};

// Every setting, in the order the help lists them. The options' rows that
// speak of the desktop (a screensaver, a recording) have the page's words.
constexpr PageRow kPageRows[] = {
    {"speed", Kind::kOption, ""},
    {"until-scene", Kind::kOption, ""},
    {"loop", Kind::kOption, "play the show again after its end, until a click or a key ends it; no wake lock"},
    {"fps", Kind::kOption, ""},
    {"frame-rate", Kind::kOption, "", FrameRateHelp},
    {"on-battery", Kind::kOption,
     "what the show does while the device runs on battery, where the browser tells: 'pause' (stand still, keeping "
     "its picture), 'slow' (at most 10 frames a second, at the same pace) or 'play' (as on mains); default: 'pause' "
     "with wallpaper, 'play' otherwise"},
    {"autoplay", Kind::kFlag,
     "start at once in the page, without full screen (waits for a click where motion is reduced)", nullptr,
     &PageSettings::autoplay},
    {"wallpaper", Kind::kFlag,
     "play at once and forever in the page, taking no input and never keeping the screen awake (for wallpaper "
     "hosts that load a web page); a still picture where motion is reduced",
     nullptr, &PageSettings::wallpaper},
    {"size", Kind::kSize, "", SizeHelp},
};

const PageRow* PageRowOf(std::string_view name) {
  for (const PageRow& row : kPageRows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// The option table's row that reads the option, its texts those of a build
// that plays in a window and does nothing else.
const OptionSpec* OptionRowOf(std::string_view name, bool to_read) {
  for (const OptionSpec& row : OptionTable()) {
    if (row.name.substr(2) != name) continue;
    if (to_read ? row.apply != nullptr : (row.builds & kCanPlayInAWindow) != 0) return &row;
  }
  return nullptr;
}

std::string Setting(std::string_view name) { return "setting " + Quoted(name); }

// A value as an address's query holds it: what is not a letter, a digit or
// one of "-._~" as %XX, byte by byte (the bytes of UTF-8).
std::string Escaped(std::string_view value) {
  std::string text;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
        std::string_view("-._~").find(c) != std::string_view::npos) {
      text += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      text += '%';
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    }
  }
  return text;
}

}  // namespace

std::variant<PageSettings, UsageError> ParsePageSettings(std::span<const PageSetting> settings) {
  PageSettings page;
  ParseState state;
  std::vector<std::string_view> seen;
  for (const auto& [name, value] : settings) {
    const PageRow* row = PageRowOf(name);
    if (!row) return UsageError{"the page has no setting " + Quoted(name)};
    for (std::string_view earlier : seen) {
      if (earlier == name) return UsageError{Setting(name) + " is given twice"};
    }
    seen.push_back(name);
    const OptionSpec* option = row->kind == Kind::kOption ? OptionRowOf(name, true) : nullptr;
    const bool takes_value = row->kind == Kind::kSize || (option && option->takes != Takes::kNothing);
    if (!takes_value && !value.empty()) return UsageError{Setting(name) + " takes no value"};
    if (takes_value && value.empty()) return UsageError{Setting(name) + " needs a value"};
    if (option) {
      if (auto problem = option->apply(state, name, value)) return UsageError{*problem};
    } else if (row->kind == Kind::kSize) {
      page.size = ParseSize(value);
      if (!page.size)
        return UsageError{std::string(name) + " wants " + std::string(kSizeRule) + ", not " + Quoted(value)};
    } else {
      page.*row->flag = true;
    }
  }
  if (state.frame_rate) {
    if (auto problem = ReadWindowFrameRate("frame-rate", *state.frame_rate, &state.o.window_frame_rate)) {
      return UsageError{*problem};
    }
  }
  page.options = state.o;
  return page;
}

std::vector<PageSettingRow> PageSettingRows() {
  std::vector<PageSettingRow> rows;
  for (const PageRow& row : kPageRows) {
    const OptionSpec* option = row.kind == Kind::kOption ? OptionRowOf(row.name, false) : nullptr;
    const std::string_view value = option ? option->value : row.kind == Kind::kSize ? "WxH" : "";
    const std::string help = !row.help.empty() ? std::string(row.help)
                             : row.help_text   ? row.help_text()
                                               : std::string(option->help);
    rows.push_back({std::string(row.name), std::string(value), help});
  }
  return rows;
}

std::string PageSettingsHelp() {
  std::string text;
  for (const PageSettingRow& row : PageSettingRows()) {
    text += row.name + (row.value.empty() ? "" : "=" + row.value) + ": " + row.help + "\n";
  }
  return text;
}

std::variant<std::string, UsageError> PageLink(std::span<const PageSetting> settings) {
  const auto parsed = ParsePageSettings(settings);
  if (const auto* error = std::get_if<UsageError>(&parsed)) return *error;
  const PageSettings& whole = std::get<PageSettings>(parsed);
  std::string link;
  for (const PageRow& row : kPageRows) {
    for (std::size_t i = 0; i < settings.size(); ++i) {
      if (settings[i].name != row.name) continue;
      // A setting that changes nothing (speed=1, until-scene=20) is the
      // default, and left out: the others alone give the same show.
      std::vector<PageSetting> others(settings.begin(), settings.end());
      others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
      const auto without = ParsePageSettings(others);
      if (std::holds_alternative<PageSettings>(without) && std::get<PageSettings>(without) == whole) continue;
      link += link.empty() ? "?" : "&";
      link += row.name;
      if (settings[i].value.empty()) continue;
      link += '=';
      link += Escaped(settings[i].value);
    }
  }
  return link;
}

}  // namespace curveshow
