#include "platform/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace curveshow {
namespace {

// An asymmetric picture in colours that show a red/blue swap: an "F" in red
// on blue, with one green pixel in the far corner.
TEST(Png, ColourValuesBecomeRealRedGreenAndBlue) {
  Canvas canvas(5, 7);
  canvas.Fill(kBlue);
  canvas.Line(1, 1, 1, 5, kRed);
  canvas.Line(1, 1, 3, 1, kRed);
  canvas.Line(1, 3, 2, 3, kRed);
  canvas.SetPixel(4, 6, kGreen);

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string error;
  ASSERT_TRUE(WritePng(canvas, file, &error)) << error;
  std::fflush(file);
  std::rewind(file);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_stdio(&image, file)) << image.message;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  std::fclose(file);

  ASSERT_EQ(image.width, 5u);
  ASSERT_EQ(image.height, 7u);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 5; ++x) {
      const Colour c = canvas.At(x, y);
      const png_byte* p = &rgb[(y * 5 + x) * 3];
      EXPECT_EQ(p[0], RedOf(c)) << x << "," << y;
      EXPECT_EQ(p[1], GreenOf(c)) << x << "," << y;
      EXPECT_EQ(p[2], BlueOf(c)) << x << "," << y;
    }
  }
  EXPECT_EQ(rgb[(1 * 5 + 1) * 3 + 0], 255);  // the F's corner is red
  EXPECT_EQ(rgb[(6 * 5 + 4) * 3 + 1], 255);  // the far corner is green
  EXPECT_EQ(rgb[2], 255);                    // the background is blue
}

}  // namespace
}  // namespace curveshow
