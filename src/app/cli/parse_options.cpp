// The parser: each argument looked up in the option table, its value handed
// to the row.
#include "app/cli/option_checks.h"
#include "app/cli/options.h"

namespace curveshow {
namespace {

// "--png is not available in this build", and for an output what the build
// lacks for it.
std::string NotInThisBuild(std::string_view option) {
  std::string message = std::string(option) + " is not available in this build";
  for (const OutputSpec& output : OutputTable()) {
    if (output.option == option && !output.lacking.empty()) message += ": " + std::string(output.lacking);
  }
  return message;
}

// The row an argument names, if any: "--name" or a row's single-dash alias.
const OptionSpec* FindOption(std::string_view spelled) {
  if (spelled.size() < 2 || spelled[0] != '-') return nullptr;
  for (const OptionSpec& row : OptionTable()) {
    if (row.apply == nullptr) continue;  // the texts of a row above, or not parsed here
    if (spelled == row.name || (!row.alias.empty() && spelled == row.alias)) return &row;
  }
  return nullptr;
}

// A Windows screensaver's run, as options.
std::variant<Options, UsageError> ScreensaverOptions(const std::vector<std::string_view>& args) {
  const auto parsed = ParseScreensaverArguments(args);
  if (const auto* error = std::get_if<UsageError>(&parsed)) return *error;
  Options o;
  o.saver = std::get<SaverArguments>(parsed).run;
  o.saver_window = std::get<SaverArguments>(parsed).window;
  return o;
}

// What is wrong with an argument that names no option.
UsageError NoSuchOption(std::string_view arg, Build build) {
  // A lone word (or '-') is no option at all: the program takes no operands.
  std::string message = (arg.size() < 2 || arg[0] != '-' ? "unexpected argument " : "unknown option ") + Quoted(arg);
  if (IsScreensaverArgument(arg) && !(build & kIsAWindowsScreensaver))
    message += " (Windows' screensaver arguments are for the Windows build)";
  return UsageError{message};
}

}  // namespace

std::variant<Options, UsageError> ParseOptions(const std::vector<std::string_view>& args, Build build) {
  if ((build & kIsAWindowsScreensaver) && !args.empty() && IsScreensaverArgument(args[0])) {
    return ScreensaverOptions(args);
  }
  ParseState state;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view spelled = args[i];
    std::optional<std::string_view> inline_value;
    if (spelled.starts_with('-')) {
      if (const auto eq = spelled.find('='); eq != std::string_view::npos) {
        inline_value = spelled.substr(eq + 1);
        spelled = spelled.substr(0, eq);
      }
    }
    const OptionSpec* row = FindOption(spelled);
    if (!row) return NoSuchOption(args[i], build);
    // What another build has (X11's --root, ffmpeg's --record) is named
    // and refused alike, before anything starts.
    if (!Offers(build, row->name)) return UsageError{NotInThisBuild(row->name)};

    std::string_view value;
    switch (row->takes) {
      case Takes::kNothing:
        if (inline_value) return UsageError{"option " + Quoted(spelled) + " takes no value"};
        break;
      case Takes::kValue:
        if (inline_value) {
          value = *inline_value;
        } else if (i + 1 < args.size()) {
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
    if (auto problem = row->apply(state, spelled, value)) return UsageError{*problem};
  }
  if (auto e = CheckTogether(state, build)) return *e;
  return state.o;
}

}  // namespace curveshow
