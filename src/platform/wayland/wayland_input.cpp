// The seat: keys through xkb (a key that produces a character ends the
// show), the pointer's moves and clicks, and the pointer hidden over our
// windows.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "platform/wayland/wayland_backend.h"

namespace curveshow {

// Only records the wish when the pointer is elsewhere: the enter handler reads pointer_visible_
// each time the pointer comes onto a surface and hides it there, using the serial it saves in
// pointer_serial_.
void WaylandBackend::ShowPointer(bool visible) {
  pointer_visible_ = visible;
  // Hidden over our windows only; elsewhere the pointer is the
  // compositor's. Showing it again would take a cursor image of our own,
  // and the show ends right after: the compositor's returns as it leaves.
  if (pointer_ && pointer_over_ && !visible) wl_pointer_set_cursor(pointer_, pointer_serial_, nullptr, 0, 0);
}

void WaylandBackend::Key(std::uint32_t key) {
  // Until the first keymap has compiled there is no state, so presses that come before it are
  // dropped.
  if (!xkb_state_) return;
  // Wayland sends evdev key codes, and xkb's are those plus 8; the modifiers fed in by the
  // modifiers handler decide the character, so Shift held with the A key gives 0x41, and a key
  // with no character (Shift alone) gives 0 and pushes nothing.
  const std::uint32_t c = xkb_state_key_get_utf32(xkb_state_, key + 8);
  // Printable characters, and the control characters of Enter, Escape,
  // Backspace, Tab and Ctrl with a letter; Delete's counts as none.
  if ((c >= 0x20 && c != 0x7f) || (c >= 0x01 && c <= 0x1b)) events_.push_back({WindowEvent::Kind::kKeyPress});
}

void WaylandBackend::Keymap(std::uint32_t format, int fd, std::uint32_t size) {
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && xkb_) {
    // The keymap arrives as a file descriptor: it is mapped read-only and private, and strnlen
    // keeps the text read within size bytes even if no NUL ends it.
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text != MAP_FAILED) {
      xkb_keymap* keymap = xkb_keymap_new_from_buffer(xkb_, static_cast<const char*>(text),
                                                      strnlen(static_cast<const char*>(text), size),
                                                      XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
      // The mapping is released as soon as the keymap is compiled from it.
      munmap(text, size);
      // A keymap that fails to compile leaves the old keymap and state in use.
      if (keymap) {
        // The old state goes before its keymap, and the new state starts with no modifiers until
        // the next modifiers event.
        if (xkb_state_) xkb_state_unref(xkb_state_);
        if (xkb_keymap_) xkb_keymap_unref(xkb_keymap_);
        xkb_keymap_ = keymap;
        xkb_state_ = xkb_state_new(keymap);
      }
    }
  }
  // The descriptor is ours on every path, also for an unknown format or when there is no xkb
  // context.
  close(fd);
}

// A linear search; a surface that is none of ours gives null.
WaylandBackend::Window* WaylandBackend::WindowOf(wl_surface* surface) {
  for (auto& w : windows_) {
    if (w->surface == surface) return w.get();
  }
  return nullptr;
}

// The pointer's moves in the picture's pixels.
void WaylandBackend::PointerAt(wl_fixed_t sx, wl_fixed_t sy, bool moved) {
  const Window* w = pointer_window_;
  // Fractional scale needs both scale120 and a viewport: 150 gives 1.25, so 100.4 surface units
  // become lround(125.5) = 126 pixels; otherwise the integer buffer scale, and 1 when the pointer
  // is on no window of ours.
  const double scale = !w ? 1.0 : w->scale120 > 0 && w->viewport ? w->scale120 / 120.0 : w->buffer_scale;
  const int x = static_cast<int>(std::lround(wl_fixed_to_double(sx) * scale));
  const int y = static_cast<int>(std::lround(wl_fixed_to_double(sy) * scale));
  // Enter passes moved false, so the jump onto a window is never reported as motion; each event
  // carries only the change since the last position.
  if (moved && (x != pointer_x_ || y != pointer_y_)) {
    events_.push_back({WindowEvent::Kind::kPointerMoved, x - pointer_x_, y - pointer_y_});
  }
  // Stored even without an event, so the first motion after enter is measured from the entry
  // point.
  pointer_x_ = x;
  pointer_y_ = y;
}

void WaylandBackend::Capabilities(std::uint32_t caps) {
  const bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD, pointer = caps & WL_SEAT_CAPABILITY_POINTER;
  // Capabilities can be announced again; checking the existing proxy keeps a second keyboard from
  // being made.
  if (keyboard && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
  } else if (!keyboard && keyboard_) {
    wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
  }
  if (pointer && !pointer_) {
    pointer_ = ListenToSeatPointer();
  } else if (!pointer && pointer_) {
    wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
    // Cleared so ShowPointer never sets a cursor through a pointer that is gone.
    pointer_over_ = false;
  }
}

wl_pointer* WaylandBackend::ListenToSeatPointer() {
  wl_pointer* p = wl_seat_get_pointer(seat_);
  wl_pointer_add_listener(p, &kPointerListener, this);
  return p;
}

const wl_seat_listener WaylandBackend::kSeatListener = {
    [](void* self, wl_seat*, std::uint32_t caps) { static_cast<WaylandBackend*>(self)->Capabilities(caps); },
    [](void*, wl_seat*, const char*) {}};

const wl_keyboard_listener WaylandBackend::kKeyboardListener = {
    [](void* self, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
      static_cast<WaylandBackend*>(self)->Keymap(format, fd, size);
    },
    [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {},
    [](void*, wl_keyboard*, std::uint32_t, wl_surface*) {},
    [](void* self, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
      // Releases are ignored and the repeat-info entry is empty, so a held key yields one event.
      if (state == WL_KEYBOARD_KEY_STATE_PRESSED) static_cast<WaylandBackend*>(self)->Key(key);
    },
    [](void* self, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
       std::uint32_t group) {
      auto* b = static_cast<WaylandBackend*>(self);
      // Feeds xkb the modifiers so Key's lookups see Shift and friends; the group goes in as the
      // locked layout.
      if (b->xkb_state_) xkb_state_update_mask(b->xkb_state_, depressed, latched, locked, 0, 0, group);
    },
    [](void*, wl_keyboard*, std::int32_t, std::int32_t) {}};

const wl_pointer_listener WaylandBackend::kPointerListener = {
    [](void* self, wl_pointer* p, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
      auto* b = static_cast<WaylandBackend*>(self);
      b->pointer_over_ = true;
      // Kept for ShowPointer, whose set_cursor needs the latest enter serial.
      b->pointer_serial_ = serial;
      b->pointer_window_ = b->WindowOf(surface);
      // Hidden over our windows only; elsewhere the pointer is not ours.
      if (!b->pointer_visible_) wl_pointer_set_cursor(p, serial, nullptr, 0, 0);
      // Sets the starting position without pushing an event.
      b->PointerAt(x, y, false);
    },
    [](void* self, wl_pointer*, std::uint32_t, wl_surface*) {
      auto* b = static_cast<WaylandBackend*>(self);
      b->pointer_over_ = false;
      b->pointer_window_ = nullptr;
    },
    [](void* self, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
      static_cast<WaylandBackend*>(self)->PointerAt(x, y, true);
    },
    [](void* self, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state) {
      // Any button counts, once, on release.
      if (state == WL_POINTER_BUTTON_STATE_RELEASED) {
        static_cast<WaylandBackend*>(self)->events_.push_back({WindowEvent::Kind::kClick});
      }
    },
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {}};

}  // namespace curveshow
