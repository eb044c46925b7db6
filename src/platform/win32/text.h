// Windows' wide-character calls take UTF-16; the program's texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace curveshow {

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// The system's text for an error code (a GetLastError or registry status),
// without its closing full stop and line end; empty for 0, which names no
// error, so that a caller can say what failed instead.
std::string SystemMessage(unsigned long code);

}  // namespace curveshow
