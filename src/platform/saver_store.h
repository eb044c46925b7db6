// Where a screensaver's settings are kept for the user: on Windows, under
// HKCU\Software\curveshow. Every target implements these; one without such a
// place keeps nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace curveshow {

// The stored values as found, before anyone has judged them: a value that is
// missing, or of another type than the one named, is empty.
struct StoredSaverValues {
  std::optional<std::string> speed;         // Speed, a string
  std::optional<std::string> monitors;      // Monitors, a string
  std::optional<std::uint32_t> frame_rate;  // FrameRate, a 32-bit number
};

StoredSaverValues ReadSaverValues();

// Writes all three, creating the key if need be; false with a reason if it
// cannot.
bool WriteSaverValues(const std::string& speed, const std::string& monitors, std::uint32_t frame_rate,
                      std::string* error);

// What the screensaver's settings hold, as the dialog shows them.
struct SaverChoices {
  std::string speed;             // a --speed value
  std::string monitors;          // a --monitors value
  std::uint32_t frame_rate = 0;  // 0: the display's rate
};

// What the settings dialog offers: every list's entries, the defaults its
// Defaults button puts back, and the version it names.
struct SaverDialogLayout {
  std::vector<std::string> speeds;
  std::vector<std::string> monitors;
  std::vector<std::string> monitor_labels;  // beside each of monitors
  std::vector<std::uint32_t> frame_rates;   // 0 first: the display's rate
  SaverChoices defaults;
  std::string version;
};

enum class DialogAnswer { kOk, kCancel, kFailed };

// The settings dialog, owned by that window (0: the foreground one), its
// lists set to *values (a value not in a list is added to it); on OK,
// *values holds what the user chose. kFailed, with the reason in *error,
// when no dialog could be shown (or the system has none).
DialogAnswer EditSaverSettings(std::uint64_t owner_window, const SaverDialogLayout& layout, SaverChoices* values,
                               std::string* error);

}  // namespace curveshow
