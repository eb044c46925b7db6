/*
 * Encodes a canvas as an 8-bit RGB PNG into an already open stdio file through libpng, converting
 * one row at a time so only a single row of bytes is held.
 */
#include "render/png.h"

#include "render/rgb_rows.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace curveshow {

bool WritePng(const Canvas& canvas, std::FILE* out, std::string* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    *error = "cannot start the PNG encoder";
    return false;
  }
  // Three bytes per pixel; made before setjmp, so a longjmp back to it skips no construction.
  std::vector<png_byte> row(static_cast<std::size_t>(canvas.width()) * 3);
  // libpng reports errors by longjmp; nothing with a destructor is created
  // between here and the end of the encoding.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = "PNG encoding failed";
    return false;
  }
  // libpng's default I/O writes to the caller's stream, which stays open afterwards.
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()), static_cast<png_uint_32>(canvas.height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  // Rows go out top to bottom, each converted from column 0 across the canvas's full width.
  for (int y = 0; y < canvas.height(); ++y) {
    CanvasRowToRgb(canvas, y, 0, canvas.width(), row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace curveshow
