#include "platform/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "render/rgb_rows.h"

namespace curveshow {
namespace {

// libpng's own handlers print to stderr ("libpng error: Write Error") and
// lose errno; these keep quiet and keep the reason for our one line.
struct Destination {
  std::FILE* out;
  std::string reason;
};

extern "C" void WriteBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* destination = static_cast<Destination*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, size, destination->out) != size) {
    destination->reason = errno != 0 ? std::strerror(errno) : "a write failed";
    png_error(png, "write");
  }
}

extern "C" void FlushBytes(png_structp) {}  // the caller flushes the whole file

extern "C" void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

extern "C" void OnWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePng(const Canvas& canvas, std::FILE* out, std::string* error) {
  Destination destination{out, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    *error = "cannot start the PNG encoder";
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(canvas.width()) * 3);
  // libpng reports errors by longjmp; nothing with a destructor is created
  // between here and the end of the encoding.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = destination.reason.empty() ? "PNG encoding failed" : destination.reason;
    return false;
  }
  png_set_write_fn(png, &destination, WriteBytes, FlushBytes);
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()), static_cast<png_uint_32>(canvas.height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (int y = 0; y < canvas.height(); ++y) {
    CanvasRowToRgb(canvas, y, 0, canvas.width(), row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace curveshow
