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
         std::string(kSizeRule) + ")";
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

std::string PageSettingsHelp() {
  std::string text;
  for (const PageRow& row : kPageRows) {
    const OptionSpec* option = row.kind == Kind::kOption ? OptionRowOf(row.name, false) : nullptr;
    text.append(row.name);
    const std::string_view value = option ? option->value : row.kind == Kind::kSize ? "WxH" : "";
    if (!value.empty()) text.append("=").append(value);
    text.append(": ");
    if (!row.help.empty()) {
      text.append(row.help);
    } else if (row.help_text) {
      text.append(row.help_text());
    } else {
      text.append(option->help);
    }
    text.append("\n");
  }
  return text;
}

}  // namespace curveshow
