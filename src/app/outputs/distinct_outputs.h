// Two outputs that name one file would overwrite each other, and only one
// would be left: such a command line is refused before any work.
#pragma once

#include <optional>

#include "app/cli/options.h"

namespace curveshow {

// Compares the files the outputs name as SameOutputFile does.
std::optional<UsageError> CheckOutputsApart(const Options& options);

}  // namespace curveshow
