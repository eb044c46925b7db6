// What the options mean together, once every argument is read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/cli/options.h"

namespace curveshow {

// Settles what needed every argument (--frame-rate's meaning) and finds the
// options that do not go together.
std::optional<UsageError> CheckTogether(ParseState& state, Build build = kThisBuild);

// The most frames a second a window may be held to, and the least.
inline constexpr int kWindowFrameRateLeast = 10;
inline constexpr int kWindowFrameRateMost = 240;

// A window's frame rate, as `spelled` names it ("--frame-rate", or the
// page's "frame-rate"), into *rate; what is wrong with it, if anything.
// `what_for` follows the range in the message (" for a window").
std::optional<std::string> ReadWindowFrameRate(std::string_view spelled, std::string_view value, int* rate,
                                               std::string_view what_for = "");

}  // namespace curveshow
