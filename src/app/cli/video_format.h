// The video files a recording can make, chosen by the file's extension.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curveshow {

enum class VideoFormat {
  kMp4,   // H.264, 4:2:0: plays everywhere, but needs an even width and height
  kWebm,  // VP9, 4:4:4: keeps the colour of one-pixel lines
  kGif,   // one palette chosen from every frame of the recording
};

// The format a file name asks for by its extension (in any case), if any.
std::optional<VideoFormat> VideoFormatOf(std::string_view path);

// A GIF's palette is chosen from all of its frames, so ffmpeg holds every
// frame (as 32-bit pixels) until the input ends; recordings that would need
// more than this are refused.
inline constexpr long long kGifFrameBytesLimit = 2LL << 30;

}  // namespace curveshow
