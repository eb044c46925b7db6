// The show's window in a web page: a canvas at the screen's device pixels.
// The page (page.js, as Module.page) owns the canvas, its size, its input and
// the browser's loop; this backend lends the show a picture in the module's
// memory, turns the changed areas into the canvas's RGBA bytes and hands
// them over, and takes the page's events as the window's. Its loop is the
// browser's: Run hands the show to the page's requestAnimationFrame loop,
// which calls PageFrame once a display frame until the show is over, and
// Run returns at once (a page cannot wait).
//
// Supports: the page's size and device scale, clicks, keys and moves, a
// hidden tab as hidden, keeping the display awake (the page's wake lock),
// the battery where the browser tells of it (the Battery Status API).
// Ignores: full screen and the monitors (the page lays out its canvas;
// the picture is the whole of it).
// Depends on: emscripten and the page (page.js).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "platform/backends.h"
#include "platform/web_page.h"
#include "render/picture_memory.h"

namespace curveshow {
namespace {

// clang-format off
EM_JS(int, PageWidth, (), { return Module['page'].width(); });
EM_JS(int, PageHeight, (), { return Module['page'].height(); });
EM_JS(double, PageRefreshRate, (), { return Module['page'].refreshRate(); });
EM_JS(int, PageTakeEvent, (), { return Module['page'].takeEvent(); });
EM_JS(void, PagePresent, (const std::uint32_t* rgba, int width, int height, const int* rects, int count), {
  Module['page'].present(rgba, width, height, rects, count);
});
EM_JS(void, PageShowPointer, (int visible), { Module['page'].showPointer(visible !== 0); });
EM_JS(void, PageKeepAwake, (int on), { Module['page'].keepAwake(on !== 0); });
EM_JS(void, PageRun, (void* backend), { Module['page'].run(backend); });
EM_JS(void, PageHalt, (), { Module['page'].halt(); });
// clang-format on

// The page's events; page.js posts a row's index.
constexpr PageEvent kPageEvents[] = {
    {"click", WindowEvent::Kind::kClick},        // a click on the page
    {"key", WindowEvent::Kind::kKeyPress},       // a key that produces a character
    {"close", WindowEvent::Kind::kClose},        // full screen left (Escape, or the browser's own way out)
    {"hidden", WindowEvent::Kind::kHidden},      // the tab is hidden
    {"shown", WindowEvent::Kind::kShown},        // and seen again
    {"battery", WindowEvent::Kind::kOnBattery},  // the device runs on battery, as the browser tells
    {"mains", WindowEvent::Kind::kOnMains},      // it charges again
};

class WebBackend final : public WindowBackend {
 public:
  ~WebBackend() override {
    if (running_) PageHalt();
    if (awake_) PageKeepAwake(0);
  }

  bool Create(const WindowSettings& settings, std::string*) override {
    keep_awake_ = settings.keep_display_awake;
    return true;
  }

  // The canvas's size is the page's, fixed for the life of this window: the
  // page starts a new show at a new size. The picture and the canvas's copy
  // are one block of picture memory, which the next show takes again.
  void Show() override {
    PageDrawingArea(&width_, &height_);
    const std::uint64_t pixels = static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_);
    if (pixels * kPageWindowBytesPerPixel > std::numeric_limits<std::size_t>::max()) throw std::bad_alloc();
    pixels_ = static_cast<std::size_t>(pixels);
    memory_.reset(static_cast<std::uint32_t*>(AllocatePictureMemory(pixels_ * kPageWindowBytesPerPixel)));
    if (!memory_) throw std::bad_alloc();
    std::fill_n(image(), pixels_, 0u);
    std::fill_n(rgba(), pixels_, 0xff000000u);  // opaque black
    if (keep_awake_) {
      awake_ = true;
      PageKeepAwake(1);
    }
  }

  void DrawingSize(int* width, int* height) const override {
    *width = width_;
    *height = height_;
  }

  void ShowPointer(bool visible) override { PageShowPointer(visible ? 1 : 0); }

  WindowImage Image() override { return {image(), width_, height_, width_}; }

  // The canvas takes bytes R, G, B, A, which WebAssembly's little-endian
  // words hold as 0xAABBGGRR; the picture's pixels are 0x00RRGGBB.
  void Present(std::span<const Rect> areas) override {
    rects_.clear();
    for (const Rect& a : areas) {
      for (int y = a.top; y < a.bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        const std::uint32_t* src = image() + row;
        std::uint32_t* dst = rgba() + row;
        // Two pixels at a time in a 64-bit word, where most frames' time goes.
        int x = a.left;
        for (; x + 1 < a.right; x += 2) {
          std::uint64_t p;
          std::memcpy(&p, src + x, sizeof p);
          p = 0xff000000ff000000u | (p & 0x0000ff000000ff00u) | (p >> 16 & 0x000000ff000000ffu) |
              (p & 0x000000ff000000ffu) << 16;
          std::memcpy(dst + x, &p, sizeof p);
        }
        if (x < a.right) {
          const std::uint32_t p = src[x];
          dst[x] = 0xff000000u | (p & 0x0000ff00u) | (p >> 16 & 0xffu) | (p & 0xffu) << 16;
        }
      }
      rects_.insert(rects_.end(), {a.left, a.top, a.width(), a.height()});
    }
    if (!rects_.empty()) {
      PagePresent(rgba(), width_, height_, rects_.data(), static_cast<int>(rects_.size() / 4));
    }
  }

  void PollEvents(std::vector<WindowEvent>* events) override {
    for (int kind; (kind = PageTakeEvent()) >= 0;) {
      if (kind < static_cast<int>(std::size(kPageEvents))) events->push_back({kPageEvents[kind].kind});
    }
  }

  // As the page measured it between animation frames.
  double RefreshRate() const override { return PageRefreshRate(); }

  void Run(FrameSource& source) override {
    source_ = &source;
    running_ = true;
    PageRun(this);
  }
  // The browser's loop calls again when the show asks (Frame below says
  // when): nothing here waits.
  void WaitUntil(std::chrono::steady_clock::time_point, bool) override {}
  // The page's clock (performance.now()), which is what the C library's
  // steady clock reads too, without the library's error path for a clock
  // that fails: that alone would bring its system errors and their texts
  // into the module.
  std::chrono::steady_clock::time_point Now() const override {
    const std::chrono::duration<double, std::milli> since_page_start(emscripten_get_now());
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(since_page_start));
  }

  // One call of the page's loop: the show's frame, and how many
  // milliseconds until it wants the next (negative: it is over).
  double Frame() {
    const FrameSource::Next next = source_->Frame();
    if (next.ended) {
      running_ = false;
      if (awake_) PageKeepAwake(0);
      awake_ = false;
      return -1;
    }
    return std::max(0.0, std::chrono::duration<double, std::milli>(next.at - Now()).count());
  }

 private:
  struct FreePictures {
    void operator()(std::uint32_t* memory) const { FreePictureMemory(memory); }
  };
  std::uint32_t* image() { return memory_.get(); }
  std::uint32_t* rgba() { return memory_.get() + pixels_; }

  bool keep_awake_ = false;
  bool awake_ = false;
  bool running_ = false;
  int width_ = 0;
  int height_ = 0;
  std::size_t pixels_ = 0;
  std::unique_ptr<std::uint32_t[], FreePictures> memory_;  // the picture, then the canvas's RGBA
  std::vector<int> rects_;
  FrameSource* source_ = nullptr;
};

}  // namespace

const BackendEntry kWebRow = {"web", "the web page", [] { return true; }, DrawsIntoNewWindowOnly,
                              [](const DrawTarget&, const StopRequest&) -> std::unique_ptr<WindowBackend> {
                                return std::make_unique<WebBackend>();
                              }};

std::span<const PageEvent> PageEvents() { return kPageEvents; }

void PageDrawingArea(int* width, int* height) {
  *width = std::max(1, PageWidth());
  *height = std::max(1, PageHeight());
}

double PageFrame(void* backend) { return static_cast<WebBackend*>(backend)->Frame(); }

}  // namespace curveshow
