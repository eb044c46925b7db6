// The SDL2 backend: a borderless window covering the desktop (or an ordinary
// window). On X11 the picture lives in an image shared with the X server and
// each frame's changed areas are sent without waiting for the server to
// finish them; elsewhere it goes through SDL's window surface.
// Our own header comes first: Xlib defines macros (KeyPress, None) that
// would otherwise rewrite its names.
#include "window/show_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xinerama.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

namespace curveshow {
namespace {

int g_x_error = 0;
int NoteXError(Display*, XErrorEvent* event) {
  g_x_error = event->error_code;
  return 0;
}

// A window's picture in memory shared with the X server, 32-bit 0x00RRGGBB.
// Put sends a changed area and returns at once: the show goes on drawing
// while the server copies, and the server is never waited for, which spares
// a round trip, and a wake-up, every frame. (A segment drawn while the
// server copies its area may show a frame early; it is sent again with the
// next frame's changes anyway.)
class SharedImage {
 public:
  // Null when the server cannot share memory with us (a remote display) or
  // the window's pixels are not 32-bit 0x00RRGGBB.
  static std::unique_ptr<SharedImage> Make(Display* display, Window window, int width, int height) {
    XWindowAttributes attributes;
    if (width <= 0 || height <= 0 || !XGetWindowAttributes(display, window, &attributes)) return nullptr;
    std::unique_ptr<SharedImage> image(new SharedImage(display, window));
    image->image_ = XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                                    nullptr, &image->shm_, static_cast<unsigned>(width), static_cast<unsigned>(height));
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
    // A server that cannot reach our memory says so with an error, which
    // would otherwise end the program.
    XSync(display, False);
    g_x_error = 0;
    const auto previous = XSetErrorHandler(NoteXError);
    const bool attached = XShmAttach(display, &image->shm_) && (XSync(display, False), g_x_error == 0);
    XSetErrorHandler(previous);
    if (!attached) return nullptr;
    image->attached_ = true;
    image->gc_ = XCreateGC(display, window, 0, nullptr);
    std::fill_n(image->pixels(), static_cast<std::size_t>(width) * height, kBlack);
    return image;
  }

  ~SharedImage() {
    if (gc_) XFreeGC(display_, gc_);
    if (attached_) {
      XShmDetach(display_, &shm_);
      XSync(display_, False);  // the server has let go of the memory
    }
    if (shm_.shmaddr) shmdt(shm_.shmaddr);
    if (image_) {
      image_->data = nullptr;  // not XDestroyImage's to free
      XDestroyImage(image_);
    }
  }

  Colour* pixels() { return reinterpret_cast<Colour*>(image_->data); }
  int width() const { return image_->width; }
  int height() const { return image_->height; }

  void Put(const DirtyRect& a) {
    XShmPutImage(display_, window_, gc_, image_, a.left, a.top, a.left, a.top, static_cast<unsigned>(a.right - a.left),
                 static_cast<unsigned>(a.bottom - a.top), False);
  }
  void Send() { XFlush(display_); }

 private:
  SharedImage(Display* display, Window window) : display_(display), window_(window) {}

  Display* display_;
  Window window_;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool attached_ = false;
};

class SdlBackend final : public WindowBackend {
 public:
  ~SdlBackend() override {
    image_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (initialised_) SDL_Quit();
  }

  bool Create(const WindowSettings& settings, std::string* error) override {
    // The software path copies only the changed rectangles; the accelerated
    // one uploads and draws the whole window every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!InitVideo(error)) return false;
    // X11 has no preview children to make: the parent is drawn into as it is.
    if (settings.foreign || settings.preview_parent) {
      return AdoptForeignWindow(settings.foreign ? settings.foreign_window : settings.preview_parent, error);
    }

    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    int width = settings.width;
    int height = settings.height;
    int x = SDL_WINDOWPOS_UNDEFINED;
    int y = SDL_WINDOWPOS_UNDEFINED;
    if (settings.full_screen && settings.all_screens) {
      // One borderless window over the whole desktop; full-screen states
      // cover a single monitor.
      flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
      const DirtyRect desktop = LayOutDesktop(MonitorBounds()).window;
      x = desktop.left;
      y = desktop.top;
      width = desktop.right - desktop.left;
      height = desktop.bottom - desktop.top;
    } else if (settings.full_screen) {
      flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
      SDL_Rect display{0, 0, 0, 0};
      SDL_GetDisplayBounds(0, &display);
      x = display.x;
      y = display.y;
      width = display.w;
      height = display.h;
      // A window manager is asked for the full-screen state, which keeps
      // panels and docks off the show. Without one there is nobody to ask,
      // and SDL would wait a tenth of a second for an answer before the
      // first frame: a borderless window over the display is full screen.
      if (WindowManagerRunning()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow(settings.caption, x, y, std::max(width, 1), std::max(height, 1), flags);
    if (!window_) {
      *error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    return true;
  }

  void Show() override {
    if (!foreign_) {
      SDL_ShowWindow(window_);
      SDL_RaiseWindow(window_);
      SDL_StartTextInput();
    }
    SDL_PumpEvents();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11 &&
        XShmQueryExtension(info.info.x11.display)) {
      x_display_ = info.info.x11.display;
      x_window_ = info.info.x11.window;
    } else {
      surface_ = SDL_GetWindowSurface(window_);
    }
  }

  void DrawingSize(int* width, int* height) const override {
    if (!x_display_ && surface_ && !surface_stale_) {
      *width = surface_->w;
      *height = surface_->h;
    } else {
      SDL_GetWindowSizeInPixels(window_, width, height);
    }
  }

  std::vector<DirtyRect> Monitors() const override {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window_, &wx, &wy);
    std::vector<DirtyRect> monitors;
    for (const DirtyRect& m : MonitorBounds()) monitors.push_back({m.left - wx, m.top - wy, m.right - wx, m.bottom - wy});
    return monitors;
  }

  void ShowPointer(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  // On the usual 32-bit window image the canvas is the image itself, and
  // presenting only tells the window system which parts changed.
  std::unique_ptr<Canvas> MakeCanvas(int width, int height) override {
    if (x_display_) {
      image_.reset();  // the canvas that lay over it has gone
      if (UseImage(width, height)) return std::make_unique<Canvas>(width, height, image_->pixels(), PixelOrder::kRedHigh);
    }
    surface_ = SDL_GetWindowSurface(window_);
    surface_stale_ = false;
    shared_ = surface_ && IsRedHigh32(surface_->format) && !SDL_MUSTLOCK(surface_) && surface_->w == width &&
              surface_->h == height && surface_->pitch == width * 4;
    if (!shared_) return std::make_unique<Canvas>(width, height);
    return std::make_unique<Canvas>(width, height, static_cast<Colour*>(surface_->pixels), PixelOrder::kRedHigh);
  }

  void Present(const Canvas& canvas, std::span<const DirtyRect> areas) override {
    // A canvas apart from the image (one under an overlay) is copied into
    // an image of its own size.
    if (x_display_ && (!image_ || image_->width() != canvas.width() || image_->height() != canvas.height())) {
      image_.reset();
      if (!UseImage(canvas.width(), canvas.height())) surface_ = SDL_GetWindowSurface(window_);
    }
    Target target;
    if (image_) {
      target = {reinterpret_cast<Uint8*>(image_->pixels()), image_->width() * 4, image_->width(), image_->height(),
                nullptr};
    } else if (surface_ && !surface_stale_) {
      target = {static_cast<Uint8*>(surface_->pixels), surface_->pitch, surface_->w, surface_->h, surface_->format};
    } else {
      // A window image that changed size under a canvas laid over it is kept
      // until that canvas is replaced; meanwhile there is nothing to show.
      return;
    }
    const bool shared = static_cast<const void*>(canvas.pixels()) == target.pixels;
    rects_.clear();
    for (const DirtyRect& area : areas) {
      const DirtyRect a = Clip(area, std::min(canvas.width(), target.width), std::min(canvas.height(), target.height));
      if (a.empty()) continue;
      if (!shared) Convert(canvas, a, 0, 0, target);
      rects_.push_back(a);
    }
    if (const Overlay& o = overlay(); o.picture) {
      // drawn over whatever the canvas put there this frame
      const DirtyRect a = Clip({o.x, o.y, o.x + o.picture->width(), o.y + o.picture->height()}, target.width,
                               target.height);
      if (!a.empty()) {
        Convert(*o.picture, a, o.x, o.y, target);
        rects_.push_back(a);
      }
    }
    if (rects_.empty()) return;
    if (image_) {
      for (const DirtyRect& a : rects_) image_->Put(a);
      image_->Send();
      return;
    }
    sdl_rects_.clear();
    for (const DirtyRect& a : rects_) sdl_rects_.push_back({a.left, a.top, a.right - a.left, a.bottom - a.top});
    SDL_UpdateWindowSurfaceRects(window_, sdl_rects_.data(), static_cast<int>(sdl_rects_.size()));
  }


  void PollEvents(std::vector<WindowEvent>* events) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_MOUSEBUTTONUP: events->push_back(WindowEvent::kClick); break;
        case SDL_MOUSEMOTION:
          // Window systems send moves that go nowhere; only a real one counts.
          if (!mouse_origin_) {
            mouse_origin_ = SDL_Point{e.motion.x - e.motion.xrel, e.motion.y - e.motion.yrel};
          }
          if (std::abs(e.motion.x - mouse_origin_->x) > kRealMove || std::abs(e.motion.y - mouse_origin_->y) > kRealMove) {
            events->push_back(WindowEvent::kMouseMoved);
          }
          break;
        case SDL_TEXTINPUT: events->push_back(WindowEvent::kKeyPress); break;
        case SDL_KEYDOWN:
          if (ProducesControlCharacter(e.key.keysym)) events->push_back(WindowEvent::kKeyPress);
          break;
        case SDL_QUIT: events->push_back(WindowEvent::kClose); break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: events->push_back(WindowEvent::kClose); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: events->push_back(WindowEvent::kDeactivated); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              // A new SDL image would free the one a canvas may lie over; a
              // shared image of our own stays until the canvas is remade.
              if (!x_display_) {
                if (shared_) {
                  surface_stale_ = true;
                } else {
                  surface_ = SDL_GetWindowSurface(window_);
                }
              }
              events->push_back(WindowEvent::kResized);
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

  void ShowMessage(std::uint64_t owner, const std::string& title, const std::string& text) override {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window_) != 0) {
      WindowBackend::ShowMessage(owner, title, text);  // no display: say it on the terminal
    }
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

  static bool WindowManagerRunning() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    bool running = false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                             &count, &after, &data) == Success) {
        running = type == XA_WINDOW && count == 1;
      }
      if (data) XFree(data);
    }
    XCloseDisplay(display);
    return running;
  }

  // The monitors on the desktop. On X11 the server's Xinerama heads are the
  // monitors as screensavers and desktops see them (the server derives them
  // from RandR where it has it); SDL's displays serve elsewhere.
  static std::vector<DirtyRect> MonitorBounds() {
    std::vector<DirtyRect> bounds;
    if (Display* display = XOpenDisplay(nullptr)) {
      int count = 0;
      if (XineramaIsActive(display)) {
        if (XineramaScreenInfo* heads = XineramaQueryScreens(display, &count)) {
          for (int i = 0; i < count; ++i) {
            bounds.push_back({heads[i].x_org, heads[i].y_org, heads[i].x_org + heads[i].width,
                              heads[i].y_org + heads[i].height});
          }
          XFree(heads);
        }
      }
      XCloseDisplay(display);
    }
    if (bounds.empty()) {
      for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) == 0) bounds.push_back({b.x, b.y, b.x + b.w, b.y + b.h});
      }
    }
    return bounds;
  }

  // Draws into a window someone else made: a screensaver daemon's, or the
  // root window. Its size changes arrive as ordinary window events once we
  // ask the X server for them.
  bool AdoptForeignWindow(std::uint64_t id, std::string* error) {
    Display* display = nullptr;
    if (id == 0) {
      display = XOpenDisplay(nullptr);
      if (!display) {
        *error = "cannot open the X display";
        return false;
      }
      id = DefaultRootWindow(display);
      XCloseDisplay(display);
    }
    window_ = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
    if (!window_) {
      char hex[32];
      std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(id));
      *error = std::string("cannot draw into window ") + hex + ": " + SDL_GetError();
      return false;
    }
    foreign_ = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
        XSelectInput(info.info.x11.display, info.info.x11.window,
                     attributes.your_event_mask | StructureNotifyMask | ExposureMask);
      }
    }
    return true;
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

  static bool IsRedHigh32(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000 && f->Gmask == 0x0000ff00 && f->Bmask == 0x000000ff;
  }

  static DirtyRect Clip(const DirtyRect& area, int width, int height) {
    return {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width), std::min(area.bottom, height)};
  }

  // Makes the shared image, or gives up on it for good and leaves the
  // window to SDL's surface.
  bool UseImage(int width, int height) {
    image_ = SharedImage::Make(x_display_, x_window_, width, height);
    if (!image_) x_display_ = nullptr;
    return image_ != nullptr;
  }

  // Where a frame's pixels go: our shared image (format null: 0x00RRGGBB)
  // or SDL's window surface.
  struct Target {
    Uint8* pixels = nullptr;
    int pitch = 0, width = 0, height = 0;
    const SDL_PixelFormat* format = nullptr;
  };

  // The canvas holds 0x00BBGGRR; the window's image is almost always
  // 0x00RRGGBB, which needs only red and blue swapped.
  // Copies the window area a from the canvas, whose top-left corner lies at
  // (origin_x, origin_y) of the window.
  void Convert(const Canvas& canvas, const DirtyRect& a, int origin_x, int origin_y, const Target& target) {
    const bool locked = !image_ && SDL_MUSTLOCK(surface_);
    if (locked) SDL_LockSurface(surface_);
    const bool xrgb = !target.format || IsRedHigh32(target.format);
    for (int y = a.top; y < a.bottom; ++y) {
      const Colour* src = canvas.pixels() + static_cast<std::size_t>(y - origin_y) * canvas.width();
      Uint8* row = target.pixels + static_cast<std::size_t>(y) * target.pitch;
      if (xrgb) {
        auto* dst = reinterpret_cast<Uint32*>(row);
        if (canvas.order() == PixelOrder::kRedHigh) {
          std::copy(src + (a.left - origin_x), src + (a.right - origin_x), dst + a.left);
        } else {
          for (int x = a.left; x < a.right; ++x) dst[x] = SwapRedBlue(src[x - origin_x]);
        }
      } else {
        for (int x = a.left; x < a.right; ++x) {
          const Colour c = canvas.At(x - origin_x, y - origin_y);
          const Uint32 pixel = SDL_MapRGB(target.format, RedOf(c), GreenOf(c), BlueOf(c));
          std::memcpy(row + static_cast<std::size_t>(x) * target.format->BytesPerPixel, &pixel,
                      target.format->BytesPerPixel);
        }
      }
    }
    if (locked) SDL_UnlockSurface(surface_);
  }

  bool initialised_ = false;
  static constexpr int kRealMove = 4;  // pixels
  std::optional<SDL_Point> mouse_origin_;
  bool foreign_ = false;
  bool shared_ = false;         // the last canvas made lies over surface_
  bool surface_stale_ = false;  // surface_ no longer matches the window
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  // On X11 with shared memory: the display and window SDL opened, and the image.
  Display* x_display_ = nullptr;
  Window x_window_ = 0;
  std::unique_ptr<SharedImage> image_;
  std::vector<DirtyRect> rects_;
  std::vector<SDL_Rect> sdl_rects_;
};

}  // namespace

std::unique_ptr<WindowBackend> MakeWindowBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace curveshow
