#include "platform/x11/shared_image.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>

#include "platform/x11/x_errors.h"

namespace curveshow {

std::unique_ptr<SharedImage> SharedImage::Make(Display* display, Window window, int width, int height) {
  XWindowAttributes attributes;
  if (width <= 0 || height <= 0 || !XGetWindowAttributes(display, window, &attributes)) return nullptr;
  std::unique_ptr<SharedImage> image(new SharedImage(display, window));
  image->image_ = XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
                                  &image->shm_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XImage* const x = image->image_;
  if (!x || x->bits_per_pixel != 32 || x->byte_order != LSBFirst || x->bytes_per_line != width * 4 ||
      x->red_mask != 0xff0000 || x->green_mask != 0x00ff00 || x->blue_mask != 0x0000ff) {
    return nullptr;
  }
  image->shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(x->bytes_per_line) * height, IPC_CREAT | 0600);
  if (image->shm_.shmid < 0) return nullptr;
  void* const memory = shmat(image->shm_.shmid, nullptr, 0);
  // Marked for removal now, it goes when the last user lets go, even if we crash.
  shmctl(image->shm_.shmid, IPC_RMID, nullptr);
  if (memory == reinterpret_cast<void*>(-1)) return nullptr;
  image->shm_.shmaddr = x->data = static_cast<char*>(memory);
  image->shm_.readOnly = False;
  // A server that cannot reach our memory says so with an error.
  XSync(display, False);
  TakeXError();
  const bool attached = XShmAttach(display, &image->shm_) && (XSync(display, False), TakeXError() == 0);
  if (!attached) return nullptr;
  image->attached_ = true;
  image->gc_ = XCreateGC(display, window, 0, nullptr);
  std::fill_n(image->pixels(), static_cast<std::size_t>(width) * height, 0u);
  return image;
}

SharedImage::~SharedImage() {
  if (gc_ && display_) XFreeGC(display_, gc_);
  if (attached_ && display_) {
    XShmDetach(display_, &shm_);
    XSync(display_, False);  // the server has let go of the memory
  }
  if (shm_.shmaddr) shmdt(shm_.shmaddr);
  if (image_) {
    image_->data = nullptr;  // not XDestroyImage's to free
    XDestroyImage(image_);
  }
}

// Through XCB, under Xlib: XFlush would also read the socket for events,
// twice, finding nothing nearly every frame; xcb_flush only writes. Xlib
// hands over whatever it still holds before XCB sends, so the order stays.
void SharedImage::Put(const Rect& a) {
  xcb_shm_put_image(XGetXCBConnection(display_), static_cast<xcb_drawable_t>(window_),
                    static_cast<xcb_gcontext_t>(XGContextFromGC(gc_)), static_cast<std::uint16_t>(image_->width),
                    static_cast<std::uint16_t>(image_->height), static_cast<std::uint16_t>(a.left),
                    static_cast<std::uint16_t>(a.top), static_cast<std::uint16_t>(a.width()),
                    static_cast<std::uint16_t>(a.height()), static_cast<std::int16_t>(a.left),
                    static_cast<std::int16_t>(a.top), static_cast<std::uint8_t>(image_->depth),
                    XCB_IMAGE_FORMAT_Z_PIXMAP, 0, static_cast<xcb_shm_seg_t>(shm_.shmseg), 0);
}

void SharedImage::Send() { xcb_flush(XGetXCBConnection(display_)); }

}  // namespace curveshow
