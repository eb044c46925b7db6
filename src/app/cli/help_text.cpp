// --help and the manual page's option list, both from the option table.
#include <cctype>
#include <vector>

#include "app/cli/options.h"

namespace curveshow {
namespace {

// Words of text, wrapped to lines of at most width characters after indent.
void AppendWrapped(std::string* out, std::string_view text, std::size_t indent, std::size_t first_used,
                   std::size_t width) {
  // used counts the columns already on the current line, so a caller that has written the option
  // column passes it as first_used; each wrap starts a fresh line with indent spaces and counts
  // from there.
  std::size_t used = first_used;
  bool line_start = true;
  while (!text.empty()) {
    // Words are split at each single space; with no space left, the rest of the text is the last
    // word.
    const auto space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // Only a word that is not first on its line can wrap, so a word longer than the width is still
    // written whole on a line of its own rather than wrapping forever.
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
  // The text always ends its last line, so empty text still gives "\n".
  out->push_back('\n');
}

// The single-dash forms this build takes, as a sentence: "-root, -fps and -h".
std::string AliasList(Build build) {
  std::vector<std::string_view> aliases;
  for (const OptionSpec& row : OptionTable()) {
    if (!row.alias.empty() && (row.builds & build)) aliases.push_back(row.alias);
  }
  std::string list;
  for (std::size_t i = 0; i < aliases.size(); ++i) {
    // Every gap but the last takes ", ", and the last takes " and ": three aliases give "a, b and
    // c", two give "a and b", one stands alone.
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
  // Only builds that play in a window add the sentence on Ctrl-C there.
  if (build & kCanPlayInAWindow) text += " The window ends on Ctrl-C as on a click, with 0.";
  return text;
}

// Roff for the manual: '-' as a minus (so that the option can be searched
// for and copied) and the backslash as itself.
std::string Roff(std::string_view text) {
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
  constexpr std::size_t kHelpColumn = 22;
  constexpr std::size_t kWidth = 79;
  std::string text =
      "Usage: curveshow [OPTION]...\n"
      "Plays the curve show full screen; a click or a character key ends it.\n"
      "\n";
  for (const OptionSpec& row : OptionTable()) {
    // A row whose builds share no bit with this build is left out, so --help lists only what this
    // build takes.
    if (!(row.builds & build)) continue;
    std::string left(2, ' ');
    left += row.name;
    if (!row.value.empty()) {
      left += ' ';
      left += row.value;
    }
    text += left;
    std::size_t used = left.size();
    // The help starts at column 22 only if at least one space is left before it: a left part of 20
    // columns is padded by 2, one of 21 or more moves the help onto the next line, where used is
    // 0.
    if (used + 1 >= kHelpColumn) {
      text += "\n";
      used = 0;
    }
    // used is below 21 or 0 here, so the padding never goes negative.
    text.append(kHelpColumn - used, ' ');
    // The line already holds kHelpColumn columns, so that is both the first count and the indent
    // of every wrapped line.
    AppendWrapped(&text, row.help, kHelpColumn, kHelpColumn, kWidth);
  }
  text += "\n";
  if (const std::string aliases = AliasList(build); !aliases.empty()) {
    const bool hacks = (build & kCanDrawIntoXWindows) != 0;  // a build that makes XScreenSaver hacks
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
  std::string text;
  for (const OptionSpec& row : OptionTable()) {
    if (!(row.builds & build)) continue;
    text += ".TP\n";
    // A Windows screensaver row shows its name alone, without the value or the alias other rows
    // add.
    if (row.takes == Takes::kWindowsSaver) {
      text += "\\fB" + Roff(row.name) + "\\fR\n";
    } else {
      text += "\\fB" + Roff(row.name) + "\\fR";
      if (!row.value.empty()) text += " \\fI" + Roff(row.value) + "\\fR";
      if (!row.alias.empty()) text += ", \\fB" + Roff(row.alias) + "\\fR";
      text += "\n";
    }
    std::string help(row.help);
    // The table's help starts in lowercase for --help; the manual makes each a sentence, and the
    // cast through unsigned char keeps toupper defined for bytes above 127.
    help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
    text += Roff(help) + ".\n";
  }
  return text;
}

}  // namespace curveshow
