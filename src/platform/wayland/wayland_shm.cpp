// The shared-memory buffers, and what is committed in them.
//
// The picture lives in memory of our own; each frame copies what changed
// into a free buffer of the surface (three kept per surface, so the
// compositor can hold one while another waits), attaches it with damage
// only there, and asks for a frame callback. A surface whose last frame has
// not been called back yet gets no new commit: its damage waits for the
// callback.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "platform/wayland/wayland_backend.h"

namespace curveshow {
namespace {

// Damage lists longer than this are merged into their bounding box.
constexpr std::size_t kMaxRects = 48;

}  // namespace

void WaylandBackend::AddRect(std::vector<Rect>* list, const Rect& r) {
  if (r.empty()) return;
  list->push_back(r);
  if (list->size() > kMaxRects) {
    Rect box = (*list)[0];
    for (const Rect& a : *list) box = box.Union(a);
    list->assign(1, box);
  }
}

WindowImage WaylandBackend::Image() {
  picture_.assign(static_cast<std::size_t>(drawing_width_) * static_cast<std::size_t>(drawing_height_), 0);
  picture_width_ = drawing_width_;
  picture_height_ = drawing_height_;
  for (auto& w : windows_) {
    if (w->width != w->place.width() || w->height != w->place.height() || !w->pool) MakeBuffers(*w);
  }
  if (picture_.empty()) return {};
  return {picture_.data(), drawing_width_, drawing_height_, drawing_width_};
}

void WaylandBackend::Present(std::span<const Rect> areas) {
  // After a resize the old picture no longer fits: the next Image's will.
  if (lost_ || picture_width_ != drawing_width_ || picture_height_ != drawing_height_) return;
  for (auto& w : windows_) {
    const Rect place{w->place.left, w->place.top, w->place.left + w->width, w->place.top + w->height};
    for (const Rect& a : areas) AddRect(&w->damage, a.Intersect(place).Moved(-place.left, -place.top));
    if (!w->frame) Commit(*w);
  }
  wl_display_flush(display_);
}

void WaylandBackend::DropBuffers(Window& w) {
  for (Buffer& b : w.buffers) {
    if (b.buffer) wl_buffer_destroy(b.buffer);
    b = Buffer{};
  }
  if (w.pool) wl_shm_pool_destroy(w.pool);
  if (w.pool_memory) munmap(w.pool_memory, w.pool_size);
  if (w.pool_fd >= 0) close(w.pool_fd);
  w.pool = nullptr;
  w.pool_memory = nullptr;
  w.pool_fd = -1;
}

// The surface's buffers at its present size, zero (black), made once per
// size; the frames reuse them.
void WaylandBackend::MakeBuffers(Window& w) {
  DropBuffers(w);
  w.width = w.place.width();
  w.height = w.place.height();
  w.buffer_scale = w.scale120 > 0 && w.viewport ? 1 : GuessScale(w);
  w.damage.clear();
  if (w.width <= 0 || w.height <= 0) return;
  const std::size_t one = static_cast<std::size_t>(w.width) * static_cast<std::size_t>(w.height) * 4;
  w.pool_size = one * kBuffers;
  w.pool_fd = memfd_create("curveshow", MFD_CLOEXEC);
  if (w.pool_fd < 0 || ftruncate(w.pool_fd, static_cast<off_t>(w.pool_size)) != 0) {
    DropBuffers(w);
    return;
  }
  void* memory = mmap(nullptr, w.pool_size, PROT_READ | PROT_WRITE, MAP_SHARED, w.pool_fd, 0);
  if (memory == MAP_FAILED) {
    DropBuffers(w);
    return;
  }
  w.pool_memory = memory;
  w.pool = wl_shm_create_pool(shm_, w.pool_fd, static_cast<std::int32_t>(w.pool_size));
  for (int i = 0; i < kBuffers; ++i) {
    Buffer& b = w.buffers[i];
    b.window = &w;
    b.pixels = reinterpret_cast<std::uint32_t*>(static_cast<char*>(memory) + one * i);
    b.buffer = wl_shm_pool_create_buffer(w.pool, static_cast<std::int32_t>(one * i), w.width, w.height, w.width * 4,
                                         WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
  }
}

void WaylandBackend::CommitOwed() {
  for (auto& w : windows_) {
    if (!w->frame) Commit(*w);
  }
}

// Puts the surface's damage on the screen in a free buffer.
void WaylandBackend::Commit(Window& w) {
  // Nothing goes on a layer surface before its first configure, nor on one
  // whose output went.
  if (w.damage.empty() || !w.pool || lost_ || !w.configured || w.closed) return;
  if (w.width != w.place.width() || w.height != w.place.height()) return;  // resized; new buffers come
  Buffer* free = nullptr;
  for (Buffer& b : w.buffers) {
    if (!b.busy) {
      free = &b;
      break;
    }
  }
  if (!free) return;  // the damage waits for a buffer given back
  for (Buffer& b : w.buffers) {
    if (&b == free) continue;
    for (const Rect& r : w.damage) AddRect(&b.owed, r);
  }
  for (const Rect& r : w.damage) AddRect(&free->owed, r);
  if (picture_width_ == drawing_width_ && picture_height_ == drawing_height_) {
    for (const Rect& r : free->owed) CopyFromPicture(w, *free, r);
  }
  free->owed.clear();
  wl_surface_attach(w.surface, free->buffer, 0, 0);
  if (w.viewport) {
    wp_viewport_set_destination(w.viewport, std::max(1, w.logical_width), std::max(1, w.logical_height));
  } else {
    wl_surface_set_buffer_scale(w.surface, w.buffer_scale);
  }
  for (const Rect& r : w.damage) wl_surface_damage_buffer(w.surface, r.left, r.top, r.width(), r.height());
  w.damage.clear();
  w.frame = wl_surface_frame(w.surface);
  wl_callback_add_listener(w.frame, &kFrameListener, &w);
  w.frame_asked = Clock::now();
  free->busy = true;
  wl_surface_commit(w.surface);
}

void WaylandBackend::CopyFromPicture(const Window& w, Buffer& b, const Rect& r) {
  const Rect in_picture = r.Moved(w.place.left, w.place.top).Intersect({0, 0, drawing_width_, drawing_height_});
  for (int y = in_picture.top; y < in_picture.bottom; ++y) {
    const std::uint32_t* from = picture_.data() + static_cast<std::size_t>(y) * drawing_width_;
    std::uint32_t* to = b.pixels + static_cast<std::size_t>(y - w.place.top) * w.width - w.place.left;
    std::copy(from + in_picture.left, from + in_picture.right, to + in_picture.left);
  }
}

const wl_buffer_listener WaylandBackend::kBufferListener = {
    [](void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }};

}  // namespace curveshow
