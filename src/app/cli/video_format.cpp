/*
 * Maps a file name's extension, compared in lower case, to a recording's video format.
 */
#include "app/cli/video_format.h"

#include <algorithm>
#include <cctype>

namespace curveshow {

std::optional<VideoFormat> VideoFormatOf(std::string_view path) {
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  // A dot before the last '/' belongs to a directory, so "a.d/out" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  std::string extension(path.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "mp4") return VideoFormat::kMp4;
  if (extension == "webm") return VideoFormat::kWebm;
  if (extension == "gif") return VideoFormat::kGif;
  return std::nullopt;
}

}  // namespace curveshow
