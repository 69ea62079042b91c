#pragma once

#include <array>
#include <cstdint>

namespace machine {

// The register sets the VGA BIOS loads for a mode (int 10h, AH = 00h).
struct VgaModeTable {
  std::uint8_t mode;
  std::uint8_t misc;
  std::array<std::uint8_t, 5> seq;    // SEQ 00h-04h
  std::array<std::uint8_t, 25> crtc;  // CR00-CR18
  std::array<std::uint8_t, 9> gc;     // GC 00h-08h
  std::array<std::uint8_t, 21> ac;    // AC 00h-14h (palette, mode control .. colour select)
};

// Mode 13h: 320 x 200, 256 colours, chain-4. Mode 03h: 80 x 25 text, 9 x 16 cells.
extern const VgaModeTable kVgaMode13h;
extern const VgaModeTable kVgaMode03h;

}  // namespace machine
