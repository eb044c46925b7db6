// The web build has no PNG encoder: the page's picture is its canvas.
#include "render/png.h"

namespace curveshow {

bool WritePng(const Canvas&, std::FILE*, std::string* error) {
  *error = "this build has no PNG encoder";
  return false;
}

}  // namespace curveshow
