#pragma once

#include <cstdint>
#include <string_view>

namespace machine {

// The UTF-8 text of a code page 437 character as the screen shows it: the graphic symbols
// for 01h-1Fh and 7Fh (a text screen draws them so), a space for 00h.
std::string_view Cp437ToUtf8(std::uint8_t character);

}  // namespace machine
