// The Win32 window's picture: a top-down 32-bit DIB section, whose BI_RGB
// pixels are 0x00RRGGBB, of which only the changed rectangles are copied to
// the screen.
#include <algorithm>
#include <cstring>

#include "platform/win32/win32_backend.h"

namespace curveshow {

WindowImage Win32Backend::Image() {
  MakeBitmap();
  if (!bits_) return {};
  return {bits_, bitmap_width_, bitmap_height_, bitmap_width_};
}

void Win32Backend::Present(std::span<const Rect> areas) {
  if (!bits_ || !window_) return;
  GdiFlush();  // GDI may still be reading the bitmap from the last copy
  for (const Rect& area : areas) {
    const Rect a = area.Intersect({0, 0, bitmap_width_, bitmap_height_});
    if (a.empty()) continue;
    BitBlt(dc_, a.left, a.top, a.width(), a.height(), bitmap_dc_, a.left, a.top, SRCCOPY);
  }
}

// A top-down 32-bit DIB the size of the window's inside, black to start.
void Win32Backend::MakeBitmap() {
  ReleaseBitmap();
  RECT client{};
  GetClientRect(window_, &client);
  const int width = std::max<int>(client.right, 1);
  const int height = std::max<int>(client.bottom, 1);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: the first row is the top one
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bitmap_dc_ = CreateCompatibleDC(dc_);
  if (!bitmap_ || !bitmap_dc_ || !bits) {
    ReleaseBitmap();
    bitmap_width_ = 0;
    bitmap_height_ = 0;
    return;
  }
  old_bitmap_ = SelectObject(bitmap_dc_, bitmap_);
  bits_ = static_cast<std::uint32_t*>(bits);
  bitmap_width_ = width;
  bitmap_height_ = height;
  std::memset(bits_, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

void Win32Backend::ReleaseBitmap() {
  if (bitmap_dc_) {
    if (old_bitmap_) SelectObject(bitmap_dc_, old_bitmap_);
    DeleteDC(bitmap_dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_dc_ = nullptr;
  bitmap_ = nullptr;
  old_bitmap_ = nullptr;
  bits_ = nullptr;
}

}  // namespace curveshow
