// A window's picture in memory shared with the X server, 32-bit 0x00RRGGBB.
// Put sends a changed area and returns at once: the show goes on drawing
// while the server copies, and the server is never waited for, which spares
// a round trip, and a wake-up, every frame. (A segment drawn while the
// server copies its area may show a frame early; it is sent again with the
// next frame's changes anyway.)
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>

#include "render/rect.h"

namespace curveshow {

class SharedImage {
 public:
  // Null when the server cannot share memory with us (a remote display) or
  // the window's pixels are not 32-bit 0x00RRGGBB.
  static std::unique_ptr<SharedImage> Make(Display* display, Window window, int width, int height);
  ~SharedImage();
  SharedImage(const SharedImage&) = delete;
  SharedImage& operator=(const SharedImage&) = delete;

  std::uint32_t* pixels() { return reinterpret_cast<std::uint32_t*>(image_->data); }
  int width() const { return image_->width; }
  int height() const { return image_->height; }

  void Put(const Rect& a);
  void Send();

  // The server has gone: what is let go of later is let go of here alone.
  void Abandon() { display_ = nullptr; }

 private:
  SharedImage(Display* display, Window window) : display_(display), window_(window) {}

  Display* display_;
  Window window_;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool attached_ = false;
};

}  // namespace curveshow
