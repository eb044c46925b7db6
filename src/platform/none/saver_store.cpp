// Systems without a per-user settings store or a settings dialog: nothing
// is kept, and /c says so.
#include "platform/saver_store.h"

namespace curveshow {

StoredSaverValues ReadSaverValues() { return {}; }

bool WriteSaverValues(const std::string&, const std::string&, std::uint32_t, std::string* error) {
  *error = "this build keeps no screensaver settings";
  return false;
}

DialogAnswer EditSaverSettings(std::uint64_t, const SaverDialogLayout&, SaverChoices*, std::string* error) {
  *error = "this build keeps no screensaver settings; use the options (see --help)";
  return DialogAnswer::kFailed;
}

}  // namespace curveshow
