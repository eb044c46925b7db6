// The X11 window's events, as SDL and the X server report them: clicks,
// keys that produce a character, the pointer's moves, the window closed,
// resized, shown, covered or destroyed under us, the display powered down;
// and the pointer hidden over the window.
#include <SDL_syswm.h>

#include "platform/x11/x11_backend.h"
#include "platform/x11/x_errors.h"

namespace curveshow {
namespace {

// A key counts when it produces a character. Printable characters arrive
// as text input; these produce control characters and arrive only as key
// presses: Enter, Escape, Backspace, Tab and Ctrl with a letter.
bool ProducesControlCharacter(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_TAB: return true;
    default: return (key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT) && key.sym >= SDLK_a && key.sym <= SDLK_z;
  }
}

}  // namespace

void X11Backend::ShowPointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void X11Backend::PollEvents(std::vector<WindowEvent>* events) {
  using Kind = WindowEvent::Kind;
  if (XDisconnected()) {
    events->push_back({Kind::kDisconnected});
    return;  // and SDL is not asked again: its display is dead
  }
  // SDL's every look reads the socket several times and finds nothing on
  // nearly every frame: it is asked only when something may have come (the
  // socket woke the sleep, Xlib or SDL holds events), and now and then
  // anyway, for whatever SDL keeps time for itself.
  const auto now = Clock::now();
  const bool may_have_news = news_ || !sdl_ || XQLength(sdl_) > 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ||
                             now - pumped_ >= kPumpAtLeast;
  if (may_have_news) {
    news_ = false;
    pumped_ = now;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e, events);
  }
  if (MonitorsChanged()) DisplayChanged(events);
  if (power_) {
    power_news_ = false;
    power_->Poll(events);
  }
  // A window destroyed under us: a daemon ending its hack does that, a
  // moment after its SIGTERM.
  if (window_destroyed_ || XWindowGone()) events->push_back({Kind::kClose});
  const bool covered = RootCovered(events);
  const bool hidden = unmapped_ || obscured_ || DisplayOff() || covered;
  if (hidden != hidden_) {
    hidden_ = hidden;
    events->push_back({hidden ? Kind::kHidden : Kind::kShown});
  }
}

void X11Backend::Translate(const SDL_Event& e, std::vector<WindowEvent>* events) {
  using Kind = WindowEvent::Kind;
  switch (e.type) {
    case SDL_SYSWMEVENT:
      if (e.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = e.syswm.msg->msg.x11.event;
        if (x.type == VisibilityNotify) obscured_ = x.xvisibility.state == VisibilityFullyObscured;
        if (x.type == DestroyNotify && x.xdestroywindow.window == x_window_) window_destroyed_ = true;
      }
      break;
    case SDL_MOUSEBUTTONUP: events->push_back({Kind::kClick}); break;
    case SDL_MOUSEMOTION: events->push_back({Kind::kPointerMoved, e.motion.xrel, e.motion.yrel}); break;
    case SDL_TEXTINPUT: events->push_back({Kind::kKeyPress}); break;
    case SDL_KEYDOWN:
      if (ProducesControlCharacter(e.key.keysym)) events->push_back({Kind::kKeyPress});
      break;
    case SDL_QUIT: events->push_back({Kind::kClose}); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: events->push_back({Kind::kClose}); break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED: unmapped_ = true; break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          unmapped_ = false;
          events->push_back({Kind::kExposed});
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST: events->push_back({Kind::kDeactivated}); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // SDL's surface no longer matches the window; it stays until
          // the next Image, as the contract wants.
          surface_stale_ = !image_;
          events->push_back({Kind::kResized});
          events->push_back({Kind::kExposed});
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_FOCUS_GAINED: events->push_back({Kind::kExposed}); break;
        default: break;
      }
      break;
    default: break;
  }
}

}  // namespace curveshow
