// Builds to parse command lines against, whatever this build is: what the
// Linux, headless Linux and Windows builds' picks give them.
#pragma once

#include "app/cli/options.h"

namespace curveshow {

inline constexpr Build kBuildLinux =
    Build(kCanPlayInAWindow | kCanDrawIntoXWindows | kCanRecordVideo | kCanWritePictures);
inline constexpr Build kBuildLinuxHeadless = Build(kCanRecordVideo | kCanWritePictures);
inline constexpr Build kBuildWindows = Build(kCanPlayInAWindow | kIsAWindowsScreensaver | kCanWritePictures);

}  // namespace curveshow
