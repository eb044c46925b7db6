// The web build's entry points, called from JavaScript: the command line
// for Node (curveshow-node.mjs), and the page's show (page.js).
#include "platform/entry.h"

#include <emscripten/emscripten.h>

#include <cstdio>

// The command line with these arguments, argv[0] first; returns the exit
// status, with everything written out.
extern "C" EMSCRIPTEN_KEEPALIVE int curveshow_cli(int argc, char** argv) {
  const int status = curveshow::NodeMain(argc, argv);
  std::fflush(nullptr);
  return status;
}
