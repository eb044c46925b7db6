// Writes a canvas as an 8-bit RGB PNG, mapping the show's 0x00BBGGRR colour
// values to real red, green and blue.
#pragma once

#include <cstdio>
#include <string>

#include "render/canvas.h"

namespace curveshow {

// On failure *error says why: the system's reason when a write failed.
bool WritePng(const Canvas& canvas, std::FILE* out, std::string* error);

}  // namespace curveshow
