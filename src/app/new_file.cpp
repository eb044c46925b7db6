#include <cstdio>
#include <string>

#include "app/output_file.h"

namespace curveshow {

// "x" (C11): the file must not exist yet.
std::FILE* CreateNewFile(const std::string& path) { return std::fopen(path.c_str(), "wbx"); }

}  // namespace curveshow
