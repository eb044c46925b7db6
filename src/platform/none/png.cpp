// A build with no PNG encoder: the web page's picture is its canvas.
#include "platform/png.h"

namespace curveshow {

bool WritePng(const Canvas&, std::FILE*, std::string* error) {
  *error = "this build has no PNG encoder";
  return false;
}

}  // namespace curveshow
