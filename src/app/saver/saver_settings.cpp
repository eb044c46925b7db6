/*
 * Turns the screensaver values stored for the user into Options and into dialog choices, and runs
 * the dialog that writes them back. ApplySaverValues and ChoicesOf both accept a stored value only
 * if Parsed accepts it. SaverDialog gives the offered values and the defaults that ChoicesOf
 * starts from. ConfigureScreensaver reads the stored values, shows them, and writes back only on
 * OK.
 */
#include "app/saver/saver_settings.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/cli/messages.h"

namespace curveshow {
namespace {

// The stored values go through the option parser, so a value means in the
// registry exactly what it means on the command line.
std::optional<Options> Parsed(std::string_view option, std::string_view value) {
  // Only the one field the caller copies from the result is read; a rejected value yields nullopt.
  auto parsed = ParseOptions({option, value});
  if (auto* options = std::get_if<Options>(&parsed)) return *options;
  return std::nullopt;
}

}  // namespace

void ApplySaverValues(const StoredSaverValues& stored, Options* options) {
  // The defaults are set first, so a missing or rejected value leaves them in place.
  options->speed = 1;
  options->monitors = Monitors::kEach;
  options->window_frame_rate = 0;
  if (stored.speed) {
    if (auto o = Parsed("--speed", *stored.speed)) options->speed = o->speed;
  }
  if (stored.monitors) {
    if (auto o = Parsed("--monitors", *stored.monitors)) options->monitors = o->monitors;
  }
  // A stored 0 is not parsed, and window_frame_rate keeps the 0 set above.
  if (stored.frame_rate && *stored.frame_rate != 0) {
    if (auto o = Parsed("--frame-rate", std::to_string(*stored.frame_rate))) {
      options->window_frame_rate = o->window_frame_rate;
    }
  }
}

SaverChoices ChoicesOf(const StoredSaverValues& stored) {
  SaverChoices choices = SaverDialog().defaults;
  if (stored.speed && Parsed("--speed", *stored.speed)) choices.speed = *stored.speed;
  if (stored.monitors && Parsed("--monitors", *stored.monitors)) choices.monitors = *stored.monitors;
  // A stored 0 is kept without the parser because it is the dialog's own default and first frame
  // rate; any other number must pass --frame-rate.
  if (stored.frame_rate && (*stored.frame_rate == 0 || Parsed("--frame-rate", std::to_string(*stored.frame_rate)))) {
    choices.frame_rate = *stored.frame_rate;
  }
  return choices;
}

SaverDialogLayout SaverDialog() {
  SaverDialogLayout layout;
  layout.speeds = {"0.25", "0.5", "1", "2", "4", "10", "max"};
  layout.monitors = {"each", "span", "primary"};
  layout.monitor_labels = {"A show on each monitor", "One show over all monitors",
                           "A show on the primary monitor only"};
  layout.frame_rates = {0, 10, 15, 20, 30, 60, 120, 240};
  layout.defaults = {"1", "each", 0};
  // Points past the leading "curveshow " in kVersionLine, so the dialog shows only the rest of
  // that line.
  layout.version = kVersionLine + std::string_view("curveshow ").size();
  return layout;
}

int ConfigureScreensaver(std::uint64_t owner_window) {
  SaverChoices choices = ChoicesOf(ReadSaverValues());
  const SaverDialogLayout layout = SaverDialog();
  std::string error;
  // Only kOk goes on to the write; Cancel exits with success and stores nothing.
  switch (EditSaverSettings(owner_window, layout, &choices, &error)) {
    case DialogAnswer::kCancel: return kExitOk;
    case DialogAnswer::kFailed: Complain(error); return kExitFailure;
    case DialogAnswer::kOk: break;
  }
  if (!WriteSaverValues(choices.speed, choices.monitors, choices.frame_rate, &error)) {
    Complain("cannot save the settings: " + error);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace curveshow
