// What the options mean together, once every argument is read.
#pragma once

#include <optional>

#include "app/cli/options.h"

namespace curveshow {

// Settles what needed every argument (--frame-rate's meaning) and finds the
// options that do not go together.
std::optional<UsageError> CheckTogether(ParseState& state);

}  // namespace curveshow
