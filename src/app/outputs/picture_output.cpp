/*
 * Writes a finished picture as a PNG into the output's file. It also gives each picture output the
 * picture it will write: the show's own canvas, or a contact sheet that wraps the surface.
 */
#include "app/outputs/picture_output.h"

#include "render/png.h"

namespace curveshow {

bool PictureOutput::Complete(std::string* error) {
  std::string reason;
  if (!WritePng(picture(), file_.stream(), &reason)) {
    *error = file_.CannotWrite(reason);
    // A failed PNG write discards the file at once, as OutputFile::Complete does for its own
    // failures.
    file_.Discard();
    return false;
  }
  return file_.Complete(error);
}

Surface& PngOutput::Watch(Surface& inner, Canvas* canvas) {
  canvas_ = canvas;
  return inner;
}

std::uint64_t ContactSheetOutput::PictureBytes() const {
  const SheetLayout layout(size_.width, size_.height, first_scene_, last_scene_);
  return std::uint64_t{static_cast<std::uint32_t>(layout.width())} * static_cast<std::uint32_t>(layout.height()) *
         sizeof(Colour);
}

Surface& ContactSheetOutput::Watch(Surface& inner, Canvas* canvas) {
  sheet_.emplace(inner, *canvas, first_scene_, last_scene_);
  return *sheet_;
}

}  // namespace curveshow
