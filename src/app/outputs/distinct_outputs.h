// Two outputs that name one file would overwrite each other, and only one
// would be left: such a command line is refused before any work.
#pragma once

#include <optional>

#include "app/cli/options.h"

namespace curveshow {

// Compares the files the outputs name: by the file itself where it exists
// (a link, a second hard link, /dev/stdout beside '-'), by the name made
// whole otherwise (./f and f, a folder reached through a link; on Windows
// also a.png and A.PNG, a short 8.3 name and its long one). The null device
// may take any number of outputs.
std::optional<UsageError> CheckOutputsApart(const Options& options);

}  // namespace curveshow
