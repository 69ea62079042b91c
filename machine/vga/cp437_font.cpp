#include "machine/vga/cp437_font.h"

namespace machine {

// Generated at build time from the console-data package's font (machine/vga/font.cmake).
const std::array<std::uint8_t, 256 * 16> kCp437Font8x16 = {
#include "machine/vga/cp437_font_8x16.inc"
};

}  // namespace machine
