// Every function page.js calls, and the only file that exports one: the
// module's whole boundary with the page. The numbers both sides use (the
// page's events, how a show ended) are defined here and in the page's
// backend, and handed to the page at start by name (curveshow_page_names).
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/cli/options.h"
#include "app/web/page_show.h"
#include "platform/web_page.h"

using curveshow::PageEnd;
using curveshow::PageSetting;
using curveshow::PageShow;
using curveshow::PageStart;

namespace {

constexpr std::pair<const char*, PageEnd> kPageEnds[] = {
    {"byItself", PageEnd::kByItself},
    {"held", PageEnd::kHeld},
    {"byUser", PageEnd::kByUser},
    {"faulted", PageEnd::kFaulted},
};
constexpr std::pair<const char*, PageStart> kPageStarts[] = {
    {"playing", PageStart::kPlaying},
    {"failed", PageStart::kFailed},
    {"still", PageStart::kStill},
};

// "\"kind\": {\"name\": 0, ...}": the names are plain words, which JSON
// takes as they are.
template <typename Rows>
std::string Numbers(const char* kind, const Rows& rows) {
  std::string text = "\"" + std::string(kind) + "\": {";
  for (const auto& [name, number] : rows) {
    if (text.back() != '{') text += ", ";
    text += "\"" + std::string(name) + "\": " + std::to_string(static_cast<int>(number));
  }
  return text + "}";
}

// A text as a JSON string, quotes and all.
std::string Json(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      json += "\\u00";
      curveshow::AppendHexByte(&json, static_cast<unsigned char>(c));
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// {"event": {"click": 0, ...}, "end": {"byItself": 0, ...}, "start": {...},
// "version": "1.2.3", "deviceScaleMost": 4}.
std::string NamesText() {
  std::vector<std::pair<const char*, int>> events;
  for (const auto& event : curveshow::PageEvents()) events.emplace_back(event.name, static_cast<int>(events.size()));
  const std::string version = curveshow::kVersionLine + std::string_view("curveshow ").size();
  return "{" + Numbers("event", events) + ", " + Numbers("end", kPageEnds) + ", " + Numbers("start", kPageStarts) +
         ", \"version\": " + Json(version) +
         ", \"deviceScaleMost\": " + std::to_string(curveshow::kPageDeviceScaleMost) + "}";
}

// [{"name": "speed", "value": "X", "help": "..."}, ...]: the settings
// panel's rows, the help's.
std::string RowsText() {
  std::string text = "[";
  for (const auto& row : curveshow::PageSettingRows()) {
    if (text.size() > 1) text += ", ";
    text += "{\"name\": " + Json(row.name) + ", \"value\": " + Json(row.value) + ", \"help\": " + Json(row.help) + "}";
  }
  return text + "]";
}

// The page's settings as count pairs of a name and a value, texts[2i] and
// texts[2i + 1] with their lengths in bytes.
std::vector<PageSetting> Settings(int count, const char* const* texts, const int* lengths) {
  std::vector<PageSetting> settings;
  for (int i = 0; i < count; ++i) {
    settings.push_back({{texts[2 * i], static_cast<std::size_t>(lengths[2 * i])},
                        {texts[2 * i + 1], static_cast<std::size_t>(lengths[2 * i + 1])}});
  }
  return settings;
}

}  // namespace

// Memory for what the page hands over (its settings, their lengths).
CURVESHOW_EXPORT void* curveshow_alloc(std::size_t size) { return std::malloc(size); }
CURVESHOW_EXPORT void curveshow_free(void* memory) { std::free(memory); }

// The numbers of the page's events and of how a show ended, by name, as JSON.
CURVESHOW_EXPORT const char* curveshow_page_names() {
  static const std::string names = NamesText();
  return names.c_str();
}

// The page's settings: count pairs of a name and a value (empty for a bare
// name), texts[2i] and texts[2i + 1] with their lengths in bytes, NULs and
// all; never null.
CURVESHOW_EXPORT PageShow* curveshow_page_new(int count, const char* const* texts, const int* lengths) {
  return new PageShow(Settings(count, texts, lengths));
}
CURVESHOW_EXPORT void curveshow_page_delete(PageShow* show) { delete show; }

// The settings panel's rows, as JSON (RowsText).
CURVESHOW_EXPORT const char* curveshow_page_rows() {
  static const std::string rows = RowsText();
  return rows.c_str();
}

// The link for settings given as curveshow_page_new takes them, as JSON:
// {"link": "?speed=2"} or {"problem": "..."}. Valid until the next call.
CURVESHOW_EXPORT const char* curveshow_page_link(int count, const char* const* texts, const int* lengths) {
  static std::string answer;
  const auto link = curveshow::PageLink(Settings(count, texts, lengths));
  if (const auto* error = std::get_if<curveshow::UsageError>(&link)) {
    answer = "{\"problem\": " + Json(error->message) + "}";
  } else {
    answer = "{\"link\": " + Json(std::get<std::string>(link)) + "}";
  }
  return answer.c_str();
}

// What is wrong with the settings, or how the show faulted; empty if nothing.
CURVESHOW_EXPORT const char* curveshow_page_problem(PageShow* show) { return show->problem().c_str(); }

CURVESHOW_EXPORT const char* curveshow_page_help() {
  static const std::string help = curveshow::PageSettingsHelp();
  return help.c_str();
}

// The scene whose last picture a held show shows.
CURVESHOW_EXPORT int curveshow_page_scene(PageShow* show) { return show->settings().options.until_scene; }

CURVESHOW_EXPORT int curveshow_page_autoplay(PageShow* show) { return show->settings().autoplay ? 1 : 0; }
// A wallpaper: at once, with no prompt and no full screen, taking no input.
CURVESHOW_EXPORT int curveshow_page_wallpaper(PageShow* show) { return show->settings().wallpaper ? 1 : 0; }
CURVESHOW_EXPORT int curveshow_page_width(PageShow* show) {
  return show->settings().size ? show->settings().size->width : 0;
}
CURVESHOW_EXPORT int curveshow_page_height(PageShow* show) {
  return show->settings().size ? show->settings().size->height : 0;
}

// Starts a show at the canvas's present size (ending one that plays), with
// less motion if the user asked for it: a number from
// curveshow_page_names' "start"; if it failed, curveshow_page_problem says
// why.
CURVESHOW_EXPORT int curveshow_page_start(PageShow* show, int reduced_motion) {
  return static_cast<int>(show->Start(reduced_motion != 0));
}
// The figures after the settings' last scene at width x height as an SVG
// for a pen plotter, as --svg writes them; empty if it cannot be made (then
// curveshow_page_problem says why). Valid until the next call.
CURVESHOW_EXPORT const char* curveshow_page_drawing(PageShow* show, int width, int height) {
  return show->Drawing(width, height).c_str();
}

// How the show that was playing ended: a number from curveshow_page_names.
CURVESHOW_EXPORT int curveshow_page_outcome(PageShow* show) { return static_cast<int>(show->Outcome()); }
CURVESHOW_EXPORT void curveshow_page_stop(PageShow* show) { show->Stop(); }

// The page's loop calls this once a display frame while the show plays:
// milliseconds until the next, negative once it is over.
CURVESHOW_EXPORT double curveshow_page_frame(PageShow* show) { return show->Frame(); }
