#include "app/web/page_settings.h"

#include <array>

namespace curveshow {
namespace {

// The options the page takes by their command-line names; the others
// (outputs, windows, screensavers) mean nothing in a page.
constexpr std::array<std::string_view, 5> kOptionSettings = {"speed", "until-scene", "loop", "fps", "frame-rate"};

struct OwnSetting {
  std::string_view name;
  std::string_view value;
  std::string_view help;
};
constexpr OwnSetting kOwnSettings[] = {
    {"autoplay", "", "start at once in the page, without full screen (waits for a click where motion is reduced)"},
    {"size", "WxH",
     "a fixed drawing area of W x H CSS pixels, drawn at the screen's device pixels and centred (each side 1 to "
     "65535)"},
};

bool IsOptionSetting(std::string_view name) {
  for (std::string_view setting : kOptionSettings) {
    if (name == setting) return true;
  }
  return false;
}

// The table's row for a window (--frame-rate has one text per build).
const OptionSpec* RowOf(std::string_view name) {
  for (const OptionSpec& row : OptionTable()) {
    if (row.name.substr(2) == name && row.apply != nullptr && (row.builds & kBuildLinux) != 0) return &row;
  }
  return nullptr;
}

}  // namespace

std::variant<PageSettings, UsageError> ParsePageSettings(const std::vector<std::string_view>& entries) {
  PageSettings settings;
  std::vector<std::string> args;
  for (std::string_view entry : entries) {
    const auto eq = entry.find('=');
    const bool has_value = eq != std::string_view::npos;
    const std::string_view name = entry.substr(0, eq);
    const std::string_view value = has_value ? entry.substr(eq + 1) : std::string_view();
    if (name == "autoplay") {
      if (has_value) return UsageError{"setting 'autoplay' takes no value"};
      settings.autoplay = true;
    } else if (name == "size") {
      settings.size = ParseSize(value);
      if (!settings.size) {
        return UsageError{"malformed size " + Quoted(value) + " for size (want WxH, each side 1 to 65535)"};
      }
    } else if (IsOptionSetting(name)) {
      args.push_back("--" + std::string(entry));
    } else {
      return UsageError{"the page has no setting " + Quoted(name)};
    }
  }
  const auto parsed = ParseOptions(std::vector<std::string_view>(args.begin(), args.end()));
  if (const auto* error = std::get_if<UsageError>(&parsed)) return *error;
  settings.options = std::get<Options>(parsed);
  return settings;
}

std::string PageSettingsHelp() {
  std::string text;
  const auto line = [&text](std::string_view name, std::string_view value, std::string_view help) {
    text.append(name);
    if (!value.empty()) text.append("=").append(value);
    text.append(": ").append(help).append("\n");
  };
  for (std::string_view name : kOptionSettings) {
    if (const OptionSpec* row = RowOf(name)) line(name, row->value, row->help);
  }
  for (const OwnSetting& own : kOwnSettings) line(own.name, own.value, own.help);
  return text;
}

}  // namespace curveshow
