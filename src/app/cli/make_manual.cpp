// Makes the manual page at build time: the template with the option list of
// this build put in, from the same table as --help, and the XScreenSaver
// steps, from the text the README and README.Debian hold too, in roff. The
// steps name the installed files as {bindir} and {config_dir}: cmake
// --install puts in the paths of the install it makes
// (cmake/install_manual.cmake).
// Usage: make_manual TEMPLATE STEPS OUTPUT
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/cli/options.h"

namespace {

bool Read(const char* path, std::string& text) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  text = all.str();
  return static_cast<bool>(in);
}

// Text as roff shows it as typed: backslashes and hyphens escaped.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  return out;
}

// A line of text: `code` in bold, and no line starting with a control character.
std::string Inline(const std::string& line) {
  std::string out;
  bool code = false;
  for (const char c : Escaped(line)) {
    if (c == '`') {
      out += code ? "\\fR" : "\\fB";
      code = !code;
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out + "\n";
}

// The steps' few forms of Markdown in roff: paragraphs, a numbered list whose
// items go on indented by three spaces, and commands indented by four spaces
// more than the text around them.
std::string Roff(const std::string& steps) {
  static const std::regex item(R"(^(\d+)\. (.*)$)");
  std::string out;
  std::istringstream lines(steps);
  std::string line;
  bool in_item = false, in_code = false, gap = true;
  while (std::getline(lines, line)) {
    std::smatch m;
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) {
      gap = true;
      continue;
    }
    const bool code = indent >= (in_item ? 7u : 4u);
    if (in_code && !code) {
      out += ".fi\n.RE\n";
      in_code = false;
    }
    if (code) {
      if (!in_code) out += ".RS\n.PP\n.nf\n";
      in_code = true;
      out += Escaped(line.substr(in_item ? 5 : 2)) + "\n";
    } else if (std::regex_match(line, m, item)) {
      in_item = true;
      out += ".IP " + m[1].str() + ". 4\n" + Inline(m[2].str());
    } else if (in_item && indent == 3) {
      if (gap) out += ".IP\n";
      out += Inline(line.substr(3));
    } else {
      if (gap && !out.empty()) out += ".PP\n";
      in_item = false;
      out += Inline(line);
    }
    gap = false;
  }
  if (in_code) out += ".fi\n.RE\n";
  return out;
}

bool Put(std::string& page, const std::string& marker, const std::string& text, const char* name) {
  const auto at = page.find(marker);
  if (at == std::string::npos) {
    std::fprintf(stderr, "make_manual: %s has no marker '%s'\n", name, marker.c_str());
    return false;
  }
  page.replace(at, marker.size(), text);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: make_manual TEMPLATE STEPS OUTPUT\n", stderr);
    return 2;
  }
  std::string page, steps;
  for (const auto& [path, text] : {std::pair{argv[1], &page}, std::pair{argv[2], &steps}}) {
    if (!Read(path, *text)) {
      std::fprintf(stderr, "make_manual: cannot read %s\n", path);
      return 1;
    }
  }
  if (!Put(page, ".\\\" OPTION LIST\n", curveshow::ManualOptions(), argv[1]) ||
      !Put(page, ".\\\" XSCREENSAVER STEPS\n", Roff(steps), argv[1]))
    return 1;
  std::ofstream out(argv[3], std::ios::binary);
  out << page;
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_manual: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
