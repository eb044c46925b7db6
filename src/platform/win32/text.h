// Windows' wide-character calls take UTF-16; the program's texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace curveshow {

std::wstring Widen(std::string_view text);

}  // namespace curveshow
