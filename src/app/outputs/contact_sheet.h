// A contact sheet: one picture holding each scene's last picture, in a grid
// of up to five columns, every cell a numbered label strip over the scene's
// picture at full size. Light grey strips and gutters frame the pictures, so
// no label can be taken for something the show drew.
#pragma once

#include "render/canvas.h"
#include "render/label_font.h"
#include "render/surface_filter.h"

namespace curveshow {

class SheetLayout {
 public:
  static constexpr int kColumns = 5;
  static constexpr Colour kFrameColour = 0x00c0c0c0;
  static constexpr Colour kLabelColour = kBlack;

  // Cells of cell_width x cell_height for scenes first to last, in order,
  // left to right and top to bottom.
  SheetLayout(int cell_width, int cell_height, int first_scene, int last_scene);

  int width() const { return width_; }
  int height() const { return height_; }
  // The size of one font pixel of the labels, and of a gutter: labels grow
  // with the pictures, from 1 to 8.
  int scale() const { return scale_; }
  Rect Picture(int scene) const;
  Rect Label(int scene) const;

 private:
  int cell_width_, cell_height_;
  int first_scene_;
  int scale_;
  int columns_;
  int width_, height_;
};

// Watches the show and copies the canvas into its cell when each scene of the
// range has finished its loop. The canvas must be the one the calls end up
// drawing into, and its size the cell size.
class ContactSheet final : public SurfaceFilter {
 public:
  // Throws std::bad_alloc if the sheet is too big for memory.
  ContactSheet(Surface& inner, const Canvas& canvas, int first_scene, int last_scene);

  void SceneFinished(int scene) override;

  const Canvas& sheet() const { return sheet_; }

 private:
  const Canvas& canvas_;
  SheetLayout layout_;
  int first_scene_, last_scene_;
  Canvas sheet_;
};

}  // namespace curveshow
