/*
 * Lays out a contact sheet and fills it in as the show runs. SheetLayout works out the grid once
 * from the cell size and scene range, and answers where each scene's label strip and picture go.
 * ContactSheet builds the whole sheet at construction: frame colour, every label, and a black
 * picture per cell. Then, each time a scene in the range finishes, it copies the canvas into that
 * scene's cell before passing the call on. So the canvas must still hold the scene's last picture
 * when SceneFinished arrives.
 */
#include "app/outputs/contact_sheet.h"

#include <algorithm>
#include <string>

namespace curveshow {
namespace {

// Label strips are measured in font pixels and multiplied by scale_ wherever they are placed.
constexpr int kLabelRows = kGlyphHeight + 2;  // a font pixel of margin above and below

}  // namespace

SheetLayout::SheetLayout(int cell_width, int cell_height, int first_scene, int last_scene)
    : cell_width_(cell_width),
      cell_height_(cell_height),
      first_scene_(first_scene),
      scale_(std::clamp(std::min(cell_width, cell_height) / 60, 1, 8)) {
  const int count = last_scene - first_scene + 1;
  // A range shorter than a row gives a narrower sheet: three scenes make three columns, not five.
  columns_ = std::min(count, kColumns);
  const int rows = (count + kColumns - 1) / kColumns;
  // Each column adds one gutter to its cell width, and one more gutter closes the right edge. For
  // example, 5 columns of 640 at scale 8 give 5 * 648 + 8 = 3248.
  width_ = columns_ * (cell_width_ + scale_) + scale_;
  height_ = rows * (kLabelRows * scale_ + cell_height_ + scale_) + scale_;
}

Rect SheetLayout::Label(int scene) const {
  const int index = scene - first_scene_;
  // Scenes fill each row left to right before the next row starts: with five columns, the sixth
  // scene of the range opens row 1 at column 0.
  const int column = index % columns_;
  const int row = index / columns_;
  return Rect::At(scale_ + column * (cell_width_ + scale_),
                  scale_ + row * (kLabelRows * scale_ + cell_height_ + scale_), cell_width_, kLabelRows * scale_);
}

Rect SheetLayout::Picture(int scene) const {
  const Rect label = Label(scene);
  // The picture starts where its label strip ends, in the same column and at the same width.
  return Rect::At(label.left, label.bottom, cell_width_, cell_height_);
}

ContactSheet::ContactSheet(Surface& inner, const Canvas& canvas, int first_scene, int last_scene)
    : SurfaceFilter(inner),
      canvas_(canvas),
      layout_(canvas.width(), canvas.height(), first_scene, last_scene),
      first_scene_(first_scene),
      last_scene_(last_scene),
      sheet_(layout_.width(), layout_.height()) {
  sheet_.Fill(SheetLayout::kFrameColour);
  const int s = layout_.scale();
  for (int scene = first_scene; scene <= last_scene; ++scene) {
    const Rect label = layout_.Label(scene);
    DrawDigits(sheet_, label.left + s, label.top + s, std::to_string(scene), s, SheetLayout::kLabelColour, label);
    // Black until the scene has finished: a show that faults leaves the
    // later cells empty.
    FillRect(sheet_, layout_.Picture(scene), kBlack);
  }
}

void ContactSheet::SceneFinished(int scene) {
  if (scene >= first_scene_ && scene <= last_scene_) {
    const Rect cell = layout_.Picture(scene);
    for (int y = 0; y < cell.height(); ++y) {
      // The canvas is read from its own origin, so its size must match the cell.
      for (int x = 0; x < cell.width(); ++x) sheet_.SetPixel(cell.left + x, cell.top + y, canvas_.At(x, y));
    }
  }
  // Forwarded for every scene, including those outside the range, so the filters behind this one
  // see each call.
  inner().SceneFinished(scene);
}

}  // namespace curveshow
