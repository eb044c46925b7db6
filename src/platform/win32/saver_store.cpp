// The screensaver's settings in the registry, under HKCU\Software\curveshow,
// and the dialog that edits them (IDD_SETTINGS in curveshow.rc).
#include "platform/saver_store.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/dpi.h"
#include "platform/win32/resource.h"
#include "platform/win32/text.h"

namespace curveshow {
namespace {

// The key ReadSaverValues reads from and WriteSaverValues creates and fills; both error messages
// in WriteSaverValues spell out the same path.
constexpr wchar_t kKey[] = L"Software\\curveshow";

// A REG_SZ value; anything else, or nothing, is empty.
std::optional<std::string> ReadString(const wchar_t* name) {
  // The first call passes no buffer and only learns how many bytes the value takes, its terminator
  // included; a value over 4096 bytes is treated as absent.
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS ||
      bytes > 4096) {
    return std::nullopt;
  }
  // The buffer holds one character more than was reported, and bytes is reset to the buffer's
  // whole size because the second call reads it as the space available.
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The stored text may carry one or more closing NULs; cutting at the first leaves only the
  // characters, so "max", reported as 8 bytes, gets a 5-character buffer and ends at length 3.
  text.resize(wcsnlen(text.c_str(), text.size()));
  return Narrow(text);
}

// Only a REG_DWORD counts; a missing value or any other type gives nullopt rather than 0.
std::optional<std::uint32_t> ReadNumber(const wchar_t* name) {
  DWORD value = 0;
  DWORD bytes = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

// What the dialog is working on while it is open.
struct DialogState {
  const SaverDialogLayout* layout;
  // Written only when OK is pressed; Cancel leaves the caller's choices untouched.
  SaverChoices* values;
  std::vector<std::string> speeds;
  std::vector<std::string> monitors;
  std::vector<std::uint32_t> frame_rates;
};

std::wstring FrameRateLabel(std::uint32_t rate) {
  return rate == 0 ? std::wstring(L"The display's rate") : std::to_wstring(rate) + L" frames a second at most";
}

// Two speeds have words of their own; any other, such as "2", reads "2 times the normal pace".
std::wstring SpeedLabel(const std::string& speed) {
  if (speed == "max") return L"max: as fast as the machine goes";
  if (speed == "1") return L"1: the normal pace";
  return Widen(speed) + L" times the normal pace";
}

void Select(HWND dialog, int control, int index) { SendDlgItemMessageW(dialog, control, CB_SETCURSEL, index, 0); }

// A value not in the list also gives 0, so the combo then shows the first entry; a caller that
// must tell a miss from a match at the front compares the first entry itself.
template <typename T>
int IndexOf(const std::vector<T>& list, const T& value) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == value) return static_cast<int>(i);
  }
  return 0;
}

// Used when the dialog opens and by the defaults button; it only moves the selections.
void ShowChoices(HWND dialog, const DialogState& state, const SaverChoices& choices) {
  Select(dialog, IDC_SPEED, IndexOf(state.speeds, choices.speed));
  Select(dialog, IDC_MONITORS, IndexOf(state.monitors, choices.monitors));
  Select(dialog, IDC_FRAME_RATE, IndexOf(state.frame_rates, choices.frame_rate));
}

// CB_GETCURSEL gives -1 when nothing is selected; that, or an index past the list, picks entry 0.
template <typename T>
const T& Chosen(HWND dialog, int control, const std::vector<T>& list) {
  const LRESULT index = SendDlgItemMessageW(dialog, control, CB_GETCURSEL, 0, 0);
  return list[index >= 0 && static_cast<std::size_t>(index) < list.size() ? static_cast<std::size_t>(index) : 0];
}

INT_PTR CALLBACK SettingsProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null until WM_INITDIALOG stores it; only the WM_COMMAND branch reads it.
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<DialogState*>(lparam);
      SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
      for (const std::string& speed : state->speeds) {
        SendDlgItemMessageW(dialog, IDC_SPEED, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(SpeedLabel(speed).c_str()));
      }
      // A monitor entry shows the layout's label at the same index where there is one, else its
      // raw value.
      for (std::size_t i = 0; i < state->monitors.size(); ++i) {
        const std::string& label =
            i < state->layout->monitor_labels.size() ? state->layout->monitor_labels[i] : state->monitors[i];
        SendDlgItemMessageW(dialog, IDC_MONITORS, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(label).c_str()));
      }
      for (std::uint32_t rate : state->frame_rates) {
        SendDlgItemMessageW(dialog, IDC_FRAME_RATE, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(FrameRateLabel(rate).c_str()));
      }
      ShowChoices(dialog, *state, *state->values);
      SetDlgItemTextW(dialog, IDC_VERSION, Widen("curveshow, version " + state->layout->version).c_str());
      // Started by the settings dialog or by hand, it comes to the front.
      SetForegroundWindow(dialog);
      return TRUE;  // the focus goes to the first control
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
          // OK copies the three selections into the caller's values and closes; the registry is
          // not written here.
          state->values->speed = Chosen(dialog, IDC_SPEED, state->speeds);
          state->values->monitors = Chosen(dialog, IDC_MONITORS, state->monitors);
          state->values->frame_rate = Chosen(dialog, IDC_FRAME_RATE, state->frame_rates);
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:  // also Esc and the close box
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        // The defaults take effect only if OK follows.
        case IDC_DEFAULTS: ShowChoices(dialog, *state, state->layout->defaults); return TRUE;
        default: break;
      }
      break;
    default: break;
  }
  // FALSE leaves every message not handled above to the dialog manager.
  return FALSE;
}

}  // namespace

// Each value is read on its own, so one missing or mistyped value leaves the other two readable.
StoredSaverValues ReadSaverValues() {
  return {ReadString(L"Speed"), ReadString(L"Monitors"), ReadNumber(L"FrameRate")};
}

bool WriteSaverValues(const std::string& speed, const std::string& monitors, std::uint32_t frame_rate,
                      std::string* error) {
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) {
    *error = "HKEY_CURRENT_USER\\Software\\curveshow: " + SystemMessage(static_cast<unsigned long>(status));
    return false;
  }
  // REG_SZ's size counts the closing NUL, hence size + 1 wide characters: "max" is 4 × 2 = 8
  // bytes.
  const auto set_string = [&](const wchar_t* name, const std::string& value) {
    const std::wstring wide = Widen(value);
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                          static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
  };
  const DWORD rate = frame_rate;
  // Values are written in order and the first failure skips the rest, so earlier values may
  // already be stored; the key is closed either way before the status is reported.
  status = set_string(L"Speed", speed);
  if (status == ERROR_SUCCESS) status = set_string(L"Monitors", monitors);
  if (status == ERROR_SUCCESS) {
    status = RegSetValueExW(key, L"FrameRate", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&rate), sizeof rate);
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) {
    *error = "HKEY_CURRENT_USER\\Software\\curveshow: " + SystemMessage(static_cast<unsigned long>(status));
    return false;
  }
  return true;
}

DialogAnswer EditSaverSettings(std::uint64_t owner_window, const SaverDialogLayout& layout, SaverChoices* values,
                               std::string* error) {
  BecomeDpiAware();
  // The owner arrives as an integer; 0, or a handle that no longer names a window, falls back to
  // the foreground window.
  HWND owner = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(owner_window));
  if (!owner || !IsWindow(owner)) owner = GetForegroundWindow();
  DialogState state{&layout, values, layout.speeds, layout.monitors, layout.frame_rates};
  // A stored value the lists lack (a speed typed into the registry) is kept.
  if (IndexOf(state.speeds, values->speed) == 0 && state.speeds.front() != values->speed) {
    state.speeds.push_back(values->speed);
  }
  // The same for the frame rate: IndexOf answers 0 both for a miss and for a match at the front,
  // so the front entry is compared to tell them apart; a stored 144 missing from {0, 30, 60} is
  // appended as the fourth item.
  if (IndexOf(state.frame_rates, values->frame_rate) == 0 && state.frame_rates.front() != values->frame_rate) {
    state.frame_rates.push_back(values->frame_rate);
  }
  // The dialog is modal; DialogBoxParamW returns the value given to EndDialog, or 0 or -1 when the
  // dialog could not be made.
  const INT_PTR answer = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SETTINGS), owner, SettingsProc,
                                         reinterpret_cast<LPARAM>(&state));
  if (answer == IDOK) return DialogAnswer::kOk;
  if (answer == IDCANCEL) return DialogAnswer::kCancel;
  // Any other answer means the dialog could not be shown; GetLastError's text is added only when
  // there is one.
  const std::string reason = SystemMessage(GetLastError());
  *error = "cannot show the settings dialog" + (reason.empty() ? std::string() : ": " + reason);
  return DialogAnswer::kFailed;
}

}  // namespace curveshow
