/*
 * Converts between the program's UTF-8 and the UTF-16 of Windows' wide calls, each conversion
 * measuring first and filling second, and turns system error codes into UTF-8 messages.
 */
#include "platform/win32/text.h"

#include <windows.h>

namespace curveshow {

std::wstring Widen(std::string_view text) {
  const int size = static_cast<int>(text.size());
  // The call with no buffer only measures; a length of 0, from empty input or a failed conversion,
  // yields an empty string.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view text) {
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::string SystemMessage(unsigned long code) {
  if (code == 0) return {};
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // FormatMessageW allocates the text itself, freed with LocalFree; a code with no system text
  // reads like "error 1234".
  std::string message = length ? Narrow({text, length}) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  // Trailing line ends, spaces and full stops are stripped, so "Access is denied.\r\n" becomes
  // "Access is denied".
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

}  // namespace curveshow
