#include "machine/dos/cp437.h"

#include <iconv.h>

#include <array>
#include <stdexcept>
#include <string>

namespace machine {

namespace {

// Control codes drawn as symbols; iconv's CP437 maps them to the C0 controls instead.
constexpr std::array<std::string_view, 32> kLowSymbols = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
constexpr std::string_view kHouse = "⌂";  // 7Fh

std::array<std::string, 256> BuildTable() {
  std::array<std::string, 256> table;
  iconv_t converter = iconv_open("UTF-8", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error("iconv cannot convert from code page 437");
  }
  for (int code = 0x20; code < 0x100; ++code) {
    char in = static_cast<char>(code);
    char out[8] = {};
    char* in_ptr = &in;
    char* out_ptr = out;
    std::size_t in_left = 1, out_left = sizeof out;
    if (iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
      iconv_close(converter);
      throw std::runtime_error("iconv has no mapping for a code page 437 character");
    }
    table[code].assign(out, out_ptr);
  }
  iconv_close(converter);
  for (int code = 0; code < 0x20; ++code) table[code] = kLowSymbols[code];
  table[0x7F] = kHouse;
  return table;
}

}  // namespace

std::string_view Cp437ToUtf8(std::uint8_t character) {
  static const std::array<std::string, 256> kTable = BuildTable();
  return kTable[character];
}

}  // namespace machine
