// Every function page.js calls, and the only file that exports one: the
// module's whole boundary with the page. The numbers both sides use (the
// page's events, how a show ended) are defined here and in the page's
// backend, and handed to the page at start by name (curveshow_page_names).
#include <cstddef>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/web/page_show.h"
#include "platform/web_page.h"

using curveshow::PageEnd;
using curveshow::PageShow;

namespace {

constexpr std::pair<const char*, PageEnd> kPageEnds[] = {
    {"byItself", PageEnd::kByItself},
    {"held", PageEnd::kHeld},
    {"byUser", PageEnd::kByUser},
    {"faulted", PageEnd::kFaulted},
};

// {"event": {"click": 0, ...}, "end": {"byItself": 0, ...}}: the names are
// plain words, which JSON takes as they are.
std::string NamesText() {
  std::string text = "{\"event\": {";
  const auto events = curveshow::PageEvents();
  for (std::size_t i = 0; i < events.size(); ++i) {
    text += (i ? ", \"" : "\"") + std::string(events[i].name) + "\": " + std::to_string(i);
  }
  text += "}, \"end\": {";
  for (const auto& [name, end] : kPageEnds) {
    text += (end == kPageEnds[0].second ? "\"" : ", \"") + std::string(name) +
            "\": " + std::to_string(static_cast<int>(end));
  }
  return text + "}}";
}

}  // namespace

// Memory for what the page hands over (its settings as argc and argv).
CURVESHOW_EXPORT void* curveshow_alloc(std::size_t size) { return std::malloc(size); }
CURVESHOW_EXPORT void curveshow_free(void* memory) { std::free(memory); }

// The numbers of the page's events and of how a show ended, by name, as JSON.
CURVESHOW_EXPORT const char* curveshow_page_names() {
  static const std::string names = NamesText();
  return names.c_str();
}

// The page's settings, each "name=value" or a bare "name"; never null.
CURVESHOW_EXPORT PageShow* curveshow_page_new(int argc, char** argv) {
  return new PageShow(std::vector<std::string_view>(argv, argv + argc));
}

// What is wrong with the settings, or how the show faulted; empty if nothing.
CURVESHOW_EXPORT const char* curveshow_page_problem(PageShow* show) { return show->problem().c_str(); }

CURVESHOW_EXPORT const char* curveshow_page_help() {
  static const std::string help = curveshow::PageSettingsHelp();
  return help.c_str();
}

CURVESHOW_EXPORT int curveshow_page_autoplay(PageShow* show) { return show->settings().autoplay ? 1 : 0; }
CURVESHOW_EXPORT int curveshow_page_width(PageShow* show) {
  return show->settings().size ? show->settings().size->width : 0;
}
CURVESHOW_EXPORT int curveshow_page_height(PageShow* show) {
  return show->settings().size ? show->settings().size->height : 0;
}

// Starts a show at the canvas's present size (ending one that plays); 0 if
// it plays, 1 if it cannot, and curveshow_page_problem says why.
CURVESHOW_EXPORT int curveshow_page_start(PageShow* show) { return show->Start() ? 0 : 1; }
// How the show that was playing ended: a number from curveshow_page_names.
CURVESHOW_EXPORT int curveshow_page_outcome(PageShow* show) { return static_cast<int>(show->Outcome()); }
CURVESHOW_EXPORT void curveshow_page_stop(PageShow* show) { show->Stop(); }

// The page's loop calls this once a display frame while the show plays.
CURVESHOW_EXPORT double curveshow_web_frame(void* backend) { return curveshow::PageFrame(backend); }
