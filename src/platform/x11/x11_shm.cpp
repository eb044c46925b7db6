// The X11 window's picture: on the usual 32-bit X window an image shared
// with the server (shared_image.h); else SDL's window surface, or, where
// that is not 0x00RRGGBB, a copy of our own converted as it is presented.
#include "platform/x11/x11_backend.h"

namespace curveshow {
namespace {

bool IsRedHigh32(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000 && f->Gmask == 0x0000ff00 && f->Bmask == 0x000000ff;
}

}  // namespace

WindowImage X11Backend::Image() {
  int width = 0, height = 0;
  DrawingSize(&width, &height);
  image_.reset();
  private_.clear();
  if (share_) {
    image_ = SharedImage::Make(sdl_, x_window_, width, height);
    if (image_) return {image_->pixels(), width, height, width};
    share_ = false;  // given up on for good: SDL's surface serves
  }
  surface_ = SDL_GetWindowSurface(window_);
  surface_stale_ = false;
  if (!surface_) return {};
  if (IsRedHigh32(surface_->format) && !SDL_MUSTLOCK(surface_)) {
    return {static_cast<std::uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch / 4};
  }
  private_.assign(static_cast<std::size_t>(surface_->w) * surface_->h, 0);
  return {private_.data(), surface_->w, surface_->h, surface_->w};
}

void X11Backend::Present(std::span<const Rect> areas) {
  if (image_) {
    for (const Rect& a : areas) image_->Put(a);
    image_->Send();
    return;
  }
  if (!surface_ || surface_stale_) return;  // a resized window waits for its new image
  sdl_rects_.clear();
  for (const Rect& a : areas) {
    const Rect r = a.Intersect({0, 0, surface_->w, surface_->h});
    if (r.empty()) continue;
    sdl_rects_.push_back({r.left, r.top, r.width(), r.height()});
    if (!private_.empty()) Convert(r);
  }
  SDL_UpdateWindowSurfaceRects(window_, sdl_rects_.data(), static_cast<int>(sdl_rects_.size()));
}

// Our 0x00RRGGBB copy into a window surface of another format.
void X11Backend::Convert(const Rect& r) {
  const std::size_t from = static_cast<std::size_t>(r.top) * surface_->w + r.left;
  auto* to = static_cast<Uint8*>(surface_->pixels) + static_cast<std::size_t>(r.top) * surface_->pitch +
             static_cast<std::size_t>(r.left) * surface_->format->BytesPerPixel;
  const bool locked = SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) == 0;
  SDL_ConvertPixels(r.width(), r.height(), SDL_PIXELFORMAT_RGB888, private_.data() + from, surface_->w * 4,
                    surface_->format->format, to, surface_->pitch);
  if (locked) SDL_UnlockSurface(surface_);
}

}  // namespace curveshow
