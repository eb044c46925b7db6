// Makes the manual page at build time: the template with the option list of
// this build put in, from the same table as --help.
// Usage: make_manual TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/cli/options.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make_manual TEMPLATE OUTPUT\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "make_manual: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string page = text.str();
  const std::string marker = ".\\\" OPTION LIST\n";
  const auto at = page.find(marker);
  if (at == std::string::npos) {
    std::fprintf(stderr, "make_manual: %s has no option list marker\n", argv[1]);
    return 1;
  }
  page.replace(at, marker.size(), curveshow::ManualOptions());
  std::ofstream out(argv[2], std::ios::binary);
  out << page;
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_manual: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
