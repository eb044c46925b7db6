// A backend with no window: its Create says why.
#include <utility>

#include "platform/window_system.h"

namespace curveshow {
namespace {

// Create fails with the message given at construction; the other calls do nothing or report zero
// sizes, an empty image and no events.
class NoWindowBackend final : public WindowBackend {
 public:
  explicit NoWindowBackend(std::string why) : why_(std::move(why)) {}
  bool Create(const WindowSettings&, std::string* error) override {
    *error = why_;
    return false;
  }
  void Show() override {}
  void DrawingSize(int* width, int* height) const override { *width = *height = 0; }
  void ShowPointer(bool) override {}
  WindowImage Image() override { return {}; }
  void Present(std::span<const Rect>) override {}
  void PollEvents(std::vector<WindowEvent>*) override {}
  double RefreshRate() const override { return 0; }
  void Block(std::chrono::nanoseconds) override {}

 private:
  std::string why_;
};

}  // namespace

// Builds without a given window system pass their own advice here, which Create hands back as the
// error.
std::unique_ptr<WindowBackend> MakeNoWindowBackend(std::string why) {
  return std::make_unique<NoWindowBackend>(std::move(why));
}

}  // namespace curveshow
