// Files and streams, as each system makes them.
#pragma once

#include <cstdio>
#include <string>

namespace curveshow {

// Creates a file for writing bytes as they are, failing with errno EEXIST if
// there is one at that path already.
std::FILE* CreateNewFile(const std::string& path);

// Whether the stream leads to a terminal.
bool IsTerminal(std::FILE* stream);

}  // namespace curveshow
