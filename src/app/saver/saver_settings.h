// The Windows screensaver's settings: what the values stored for the user
// mean, how they meet the command line, and the /c run that edits them.
#pragma once

#include <cstdint>

#include "app/cli/options.h"
#include "platform/saver_store.h"

namespace curveshow {

// The stored values that are good, read as their command-line options
// (Speed as --speed, Monitors as --monitors, FrameRate as --frame-rate with
// a window) into *options; a value that is missing, of the wrong type or not
// one those options take leaves its default (speed 1, every monitor its own
// show, the display's frame rate).
void ApplySaverValues(const StoredSaverValues& stored, Options* options);

// The dialog's view of the same: what it shows for those stored values.
SaverChoices ChoicesOf(const StoredSaverValues& stored);

// What the dialog offers.
SaverDialogLayout SaverDialog();

// /c: the settings dialog, owned by that window (0: the foreground one); OK
// stores the choices, Cancel nothing. Returns the exit status.
int ConfigureScreensaver(std::uint64_t owner_window);

}  // namespace curveshow
