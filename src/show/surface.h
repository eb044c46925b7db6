// The drawing surface: everything the show draws, and all of its contact with
// the machine, goes through this one small interface. The show's window
// panes, the headless surface and the filters in front of them (the draw-call
// log, recorders) implement it; the show itself knows nothing else.
#pragma once

#include "show/colour.h"
#include "show/numeric.h"

namespace curveshow {

class Surface {
 public:
  virtual ~Surface() = default;

  // The whole drawing area shows the background colour (black).
  virtual void Cls() = 0;

  // A solid segment one pixel wide from (x0, y0) to (x1, y1); both end points
  // are set; whatever falls outside the drawing area is clipped without error.
  virtual void Line(int x0, int y0, int x1, int y1, Colour colour) = 0;

  // That one pixel takes the colour; a point outside the area changes nothing.
  virtual void SetPixel(int x, int y, Colour colour) = 0;

  // Width and height of the drawing area in pixels.
  virtual float ScaleWidth() const = 0;
  virtual float ScaleHeight() const = 0;

  // Marks the start of a step: the show's one chance to be ended. Returns
  // false once it has been (a click, a key, a stop request): the caller must
  // then run no further statement of the show. Called once at the start of
  // every step, so it must be cheap. Nothing here waits or talks to a window
  // system: a window counts the step against its frame and handles the
  // events that arrived at the frame's boundary; a headless surface only
  // looks at the stop request.
  virtual bool DoEvents() = 0;

  // The show pauses for that many milliseconds, with nothing handled
  // meanwhile. Nothing here blocks: a window waits out the pause in its
  // own loop, a recording moves its clock on, a headless run passes over it.
  virtual void Sleep(int milliseconds) = 0;

  // Milestones of the show, for logs, recorders and statistics.
  virtual void SceneStarting(int /*scene*/) {}
  virtual void SceneFinished(int /*scene*/) {}  // its loop has ended
  virtual void ShowEnded() {}                   // after the closing Cls: the show ended itself
  virtual void ShowFaulted(FaultKind /*kind*/) {}
};

}  // namespace curveshow
