// The panes the shows draw on: one over the whole window, or one per
// monitor, each playing its own show into one picture, all stepped together.
// A pane may be held: its show stands still, its picture stays, and it goes
// on from the same step once let go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "render/canvas.h"
#include "render/dirty_tiles.h"
#include "show/curve_show.h"
#include "show/surface.h"
#include "window/window_settings.h"

namespace curveshow {

// What the panes' shows ask of the window between their steps.
class PaneHost {
 public:
  virtual bool PaneDoEvents() = 0;
  virtual void PaneSleep(int milliseconds) = 0;

 protected:
  ~PaneHost() = default;
};

class ShowPanes;

// One show's part of the window: a monitor's rectangle, or the whole window.
// The show draws in it as on a drawing area of its own, clipped to it.
class ShowPane final : public Surface {
 public:
  ShowPane(ShowPanes& panes, const Rect& view) : panes_(panes), view_(view) {}

  const Rect& view() const { return view_; }
  void set_view(const Rect& view) { view_ = view; }

  void Cls() override;
  void Line(int x0, int y0, int x1, int y1, Colour colour) override;
  void SetPixel(int x, int y, Colour colour) override;
  float ScaleWidth() const override { return static_cast<float>(view_.width()); }
  float ScaleHeight() const override { return static_cast<float>(view_.height()); }
  bool DoEvents() override;
  void Sleep(int milliseconds) override;

 private:
  ShowPanes& panes_;
  Rect view_;
};

// Which rectangles of a width x height window get a show of their own: one
// per monitor when every monitor plays its own show (or has a surface of
// its own), the primary one alone, or else the whole window.
std::vector<Rect> PaneViews(Monitors monitors, bool surface_per_monitor, std::span<const Rect> monitor_rects, int width,
                            int height);

class ShowPanes {
 public:
  // Given the first pane, the surface its show should draw through, such as
  // a draw-call log in front of it.
  using DrawThrough = std::function<Surface&(Surface& first_pane)>;

  // mode: a show that ends starts again in forever mode.
  ShowPanes(PaneHost& host, ShowMode mode) : host_(host), mode_(mode) {}

  // Where the picture may live: asked once the old picture has been let go
  // of, it gives the window's own pixels (0x00RRGGBB, rows without gaps, at
  // the new size), or null for memory of the picture's own.
  using WindowPixels = std::function<std::uint32_t*()>;

  // Lays the panes over a width x height picture, black. Panes are kept, so
  // that whatever draws through the first one still does; a pane that is
  // new is not held.
  void LayOut(int width, int height, std::span<const Rect> views, const WindowPixels& window_pixels);
  // The plain show keeps its drawing area when the window changes size: the
  // picture drawn so far is carried over, and what no longer fits is cut off.
  void KeepPictureAcrossResize(int width, int height, const WindowPixels& window_pixels);

  // Starts scenes 1 to last_scene in every pane.
  void Start(const DrawThrough& draw_through, int last_scene);
  // Starts every pane's show again from the beginning (a new layout).
  void StartAgain();

  struct Stepped {
    bool running = false;      // some show still plays (or stands held)
    bool round_ended = false;  // the first pane's show ended and began again
  };
  // One step of every show still playing and not held.
  Stepped Step();

  // Holds a pane's show, or lets it go.
  void Hold(std::size_t pane, bool held);
  bool held(std::size_t pane) const { return pane < held_.size() && held_[pane]; }
  // Whether no show would step: every pane is held.
  bool AllHeld() const;

  // How the shows ended: the first pane's, or the first fault.
  ShowOutcome Outcome() const;

  std::size_t size() const { return panes_.size(); }
  const ShowPane& pane(std::size_t i) const { return *panes_[i]; }
  Canvas& canvas() { return *canvas_; }
  const Canvas& canvas() const { return *canvas_; }
  DirtyTiles& dirty() { return *dirty_; }
  // Whether the picture is the window's own pixels.
  bool shared() const { return shared_; }

 private:
  friend class ShowPane;
  std::unique_ptr<CurveShow> NewShow(std::size_t pane);

  PaneHost& host_;
  ShowMode mode_;
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<DirtyTiles> dirty_;
  bool shared_ = false;
  std::vector<std::unique_ptr<ShowPane>> panes_;
  std::vector<char> held_;
  DrawThrough draw_through_;
  Surface* first_surface_ = nullptr;  // what the first pane's show draws through
  int last_scene_ = kSceneCount;
  std::vector<std::unique_ptr<CurveShow>> shows_;
  std::vector<StepResult> results_;
};

}  // namespace curveshow
