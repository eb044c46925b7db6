// The SDL2 backend: a borderless window covering the desktop (or an ordinary
// window), presented through SDL's window surface, which on X11 is a plain
// shared-memory image rather than an OpenGL round trip.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "window/show_window.h"

namespace curveshow {
namespace {

class SdlBackend final : public WindowBackend {
 public:
  ~SdlBackend() override {
    if (window_) SDL_DestroyWindow(window_);
    if (initialised_) SDL_Quit();
  }

  bool Create(const WindowSettings& settings, std::string* error) override {
    // The software path copies only the changed rectangles; the accelerated
    // one uploads and draws the whole window every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!InitVideo(error)) return false;

    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    int width = settings.width;
    int height = settings.height;
    if (settings.full_screen) {
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        width = mode.w;
        height = mode.h;
      }
    }
    window_ = SDL_CreateWindow(settings.caption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               std::max(width, 1), std::max(height, 1), flags);
    if (!window_) {
      *error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    return true;
  }

  void Show() override {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    SDL_StartTextInput();
    SDL_PumpEvents();
    surface_ = SDL_GetWindowSurface(window_);
  }

  void DrawingSize(int* width, int* height) const override {
    if (surface_) {
      *width = surface_->w;
      *height = surface_->h;
    } else {
      SDL_GetWindowSizeInPixels(window_, width, height);
    }
  }

  void ShowPointer(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  void Present(const Canvas& canvas, std::span<const DirtyRect> areas) override {
    if (!surface_) return;
    rects_.clear();
    for (const DirtyRect& area : areas) {
      const DirtyRect a = Clip(area, canvas);
      if (a.empty()) continue;
      Convert(canvas, a);
      rects_.push_back({a.left, a.top, a.right - a.left, a.bottom - a.top});
    }
    if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }

  void PollEvents(std::vector<WindowEvent>* events) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_MOUSEBUTTONUP: events->push_back(WindowEvent::kClick); break;
        case SDL_TEXTINPUT: events->push_back(WindowEvent::kKeyPress); break;
        case SDL_KEYDOWN:
          if (ProducesControlCharacter(e.key.keysym)) events->push_back(WindowEvent::kKeyPress);
          break;
        case SDL_QUIT: events->push_back(WindowEvent::kClose); break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: events->push_back(WindowEvent::kClose); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              surface_ = SDL_GetWindowSurface(window_);
              events->push_back(WindowEvent::kExposed);
              break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
              events->push_back(WindowEvent::kExposed);
              break;
            default: break;
          }
          break;
        default: break;
      }
    }
  }

  double RefreshRate() const override {
    SDL_DisplayMode mode;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
    return mode.refresh_rate;
  }

  void Block(std::chrono::nanoseconds duration) override { std::this_thread::sleep_for(duration); }

 private:
  // Opens the video subsystem on a real display. SDL would fall back on its
  // offscreen driver and play to nobody, so the drivers are chosen here: the
  // one the user names in SDL_VIDEODRIVER, else Wayland or X11 as the
  // environment offers them.
  bool InitVideo(std::string* error) {
    std::vector<const char*> drivers;
    if (const char* named = std::getenv("SDL_VIDEODRIVER"); named && *named) {
      drivers.push_back(named);
    } else {
      if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) drivers.push_back("wayland");
      if (const char* x11 = std::getenv("DISPLAY"); x11 && *x11) drivers.push_back("x11");
    }
    if (drivers.empty()) {
      *error = "no display to open a window on (DISPLAY is not set); use --headless to render without one";
      return false;
    }
    std::string why;
    for (const char* driver : drivers) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
      if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        initialised_ = true;
        return true;
      }
      why = SDL_GetError();
    }
    *error = "cannot open a window: " + why + "; use --headless to render without a display";
    return false;
  }

  // A key counts when it produces a character. Printable characters arrive
  // as text input; these produce control characters and arrive only as key
  // presses: Enter, Escape, Backspace, Tab and Ctrl with a letter.
  static bool ProducesControlCharacter(const SDL_Keysym& key) {
    switch (key.sym) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
      case SDLK_ESCAPE:
      case SDLK_BACKSPACE:
      case SDLK_TAB:
        return true;
      default:
        return (key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT) && key.sym >= SDLK_a && key.sym <= SDLK_z;
    }
  }

  DirtyRect Clip(const DirtyRect& area, const Canvas& canvas) const {
    return {std::max(area.left, 0), std::max(area.top, 0),
            std::min({area.right, canvas.width(), surface_->w}),
            std::min({area.bottom, canvas.height(), surface_->h})};
  }

  // The canvas holds 0x00BBGGRR; the window surface is almost always
  // 0x00RRGGBB, which needs only red and blue swapped.
  void Convert(const Canvas& canvas, const DirtyRect& a) {
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    const bool xrgb = surface_->format->BytesPerPixel == 4 && surface_->format->Rmask == 0x00ff0000 &&
                      surface_->format->Gmask == 0x0000ff00 && surface_->format->Bmask == 0x000000ff;
    for (int y = a.top; y < a.bottom; ++y) {
      const Colour* src = canvas.pixels() + static_cast<std::size_t>(y) * canvas.width();
      auto* row = static_cast<Uint8*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch;
      if (xrgb) {
        auto* dst = reinterpret_cast<Uint32*>(row);
        for (int x = a.left; x < a.right; ++x) {
          const Colour c = src[x];
          dst[x] = (c & 0x0000ff00) | (c & 0xff) << 16 | (c >> 16 & 0xff);
        }
      } else {
        for (int x = a.left; x < a.right; ++x) {
          const Colour c = src[x];
          const Uint32 pixel = SDL_MapRGB(surface_->format, RedOf(c), GreenOf(c), BlueOf(c));
          std::memcpy(row + static_cast<std::size_t>(x) * surface_->format->BytesPerPixel, &pixel,
                      surface_->format->BytesPerPixel);
        }
      }
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  }

  bool initialised_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  std::vector<SDL_Rect> rects_;
};

}  // namespace

std::unique_ptr<WindowBackend> MakeWindowBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace curveshow
