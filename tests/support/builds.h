// Builds to parse command lines against, whatever this build is: what the
// Linux, headless Linux, Windows and web builds' picks give them.
#pragma once

#include "app/cli/options.h"

namespace curveshow {

inline constexpr Build kBuildLinux =
    Build(kCanPlayInAWindow | kCanDrawIntoXWindows | kCanRecordVideo | kCanWritePictures);
inline constexpr Build kBuildLinuxHeadless = Build(kCanRecordVideo | kCanWritePictures);
inline constexpr Build kBuildWindows = Build(kCanPlayInAWindow | kIsAWindowsScreensaver | kCanWritePictures);
// WebAssembly: the show in a web page (its picture is its canvas), headless
// logs in Node.
inline constexpr Build kBuildWeb = Build(0);

}  // namespace curveshow
