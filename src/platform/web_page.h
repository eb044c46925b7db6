// What the web page's program (app/web/) and the page's window backend
// (platform/web/) share with page.js: the way a function is exported to
// JavaScript, the page's events by name, and one call of the page's loop.
// The page learns the events' numbers from the module at start
// (app/entries/page.cpp), never from a copy of its own.
#pragma once

#include <emscripten/emscripten.h>

#include <cstdint>
#include <span>

#include "window/backend.h"

// A function page.js calls: kept in the module under its own name.
#define CURVESHOW_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE

namespace curveshow {

// An event the page posts to its show: the number it posts is the row's
// index in PageEvents().
struct PageEvent {
  const char* name;  // page.js's name for it
  WindowEvent::Kind kind;
};
std::span<const PageEvent> PageEvents();

// One call of the page's loop for the backend the page was handed to play:
// the show's frame, and how many milliseconds until it wants the next
// (negative: it is over).
double PageFrame(void* backend);

// The page's drawing area as it stands, in device pixels (its canvas's size).
void PageDrawingArea(int* width, int* height);
// The bytes the page's window keeps for each pixel of its drawing area (the
// show's picture, and the canvas's copy of it).
inline constexpr std::uint64_t kPageWindowBytesPerPixel = 8;
// How many more bytes the module's memory could hold: what it may still grow
// by, the free memory within it, and the pictures it keeps for the next show.
std::uint64_t PageMemoryLeft();

}  // namespace curveshow
