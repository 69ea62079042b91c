#include "machine/vga/default_palettes.h"

#include <cstdint>

namespace machine {

namespace {

using Entry = Dac::Entry;

// One 24-entry hue ring from five levels: blue to magenta to red to yellow to green to
// cyan and back, each leg four steps.
void FillHueRing(std::array<Entry, 256>& palette, int first,
                 const std::array<std::uint8_t, 5>& level) {
  for (int i = 0; i < 24; ++i) {
    std::uint8_t r, g, b;
    if (i < 4) {
      r = level[i], g = level[0], b = level[4];
    } else if (i < 8) {
      r = level[4], g = level[0], b = level[8 - i];
    } else if (i < 12) {
      r = level[4], g = level[i - 8], b = level[0];
    } else if (i < 16) {
      r = level[16 - i], g = level[4], b = level[0];
    } else if (i < 20) {
      r = level[0], g = level[4], b = level[i - 16];
    } else {
      r = level[0], g = level[24 - i], b = level[4];
    }
    palette[first + i] = Entry{r, g, b};
  }
}

}  // namespace

std::array<Entry, 256> DefaultPalette256() {
  std::array<Entry, 256> palette{};
  static constexpr std::array<Entry, 16> kColours = {{
      {0x00, 0x00, 0x00},
      {0x00, 0x00, 0x2A},
      {0x00, 0x2A, 0x00},
      {0x00, 0x2A, 0x2A},
      {0x2A, 0x00, 0x00},
      {0x2A, 0x00, 0x2A},
      {0x2A, 0x15, 0x00},
      {0x2A, 0x2A, 0x2A},
      {0x15, 0x15, 0x15},
      {0x15, 0x15, 0x3F},
      {0x15, 0x3F, 0x15},
      {0x15, 0x3F, 0x3F},
      {0x3F, 0x15, 0x15},
      {0x3F, 0x15, 0x3F},
      {0x3F, 0x3F, 0x15},
      {0x3F, 0x3F, 0x3F},
  }};
  static constexpr std::array<std::uint8_t, 16> kGreys = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11,
                                                          0x14, 0x18, 0x1C, 0x20, 0x24, 0x28,
                                                          0x2D, 0x32, 0x38, 0x3F};
  for (int i = 0; i < 16; ++i) {
    palette[i] = kColours[i];
    palette[0x10 + i] = Entry{kGreys[i], kGreys[i], kGreys[i]};
  }
  struct Ring {
    int first;
    std::array<std::uint8_t, 5> levels;
  };
  static constexpr std::array<Ring, 9> kRings = {{
      {0x20, {0x00, 0x10, 0x1F, 0x2F, 0x3F}},
      {0x38, {0x1F, 0x27, 0x2F, 0x37, 0x3F}},
      {0x50, {0x2D, 0x31, 0x36, 0x3A, 0x3F}},
      {0x68, {0x00, 0x07, 0x0E, 0x15, 0x1C}},
      {0x80, {0x0E, 0x11, 0x15, 0x18, 0x1C}},
      {0x98, {0x14, 0x16, 0x18, 0x1A, 0x1C}},
      {0xB0, {0x00, 0x04, 0x08, 0x0C, 0x10}},
      {0xC8, {0x08, 0x0A, 0x0C, 0x0E, 0x10}},
      {0xE0, {0x0B, 0x0C, 0x0D, 0x0F, 0x10}},
  }};
  for (const Ring& ring : kRings) FillHueRing(palette, ring.first, ring.levels);
  // F8h-FFh stay black.
  return palette;
}

std::array<Entry, 64> DefaultPaletteEga64() {
  std::array<Entry, 64> palette{};
  for (int i = 0; i < 64; ++i) {
    // Bits 0/1/2 add 2Ah to blue/green/red, bits 3/4/5 add 15h.
    auto component = [i](int high_bit, int low_bit) {
      return static_cast<std::uint8_t>(((i >> high_bit) & 1) * 0x2A + ((i >> low_bit) & 1) * 0x15);
    };
    palette[i] = Entry{component(2, 5), component(1, 4), component(0, 3)};
  }
  return palette;
}

}  // namespace machine
