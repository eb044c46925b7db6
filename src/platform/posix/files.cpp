#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/files.h"

namespace curveshow {

// "x" (C11): the file must not exist yet.
std::FILE* CreateNewFile(const std::string& path) { return std::fopen(path.c_str(), "wbx"); }

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

}  // namespace curveshow
