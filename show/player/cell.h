#pragma once

#include <array>
#include <cstdint>

namespace show {

// One channel's 4-byte pattern cell.
struct Cell {
  std::uint8_t Sample = 0;   // 0 = none; s selects SampleRecord s - 1
  std::uint16_t Period = 0;  // 0 = no new note
  std::uint8_t Effect = 0;   // 0..15
  std::uint8_t Parameter = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

constexpr Cell DecodeCellBytes(const std::array<std::uint8_t, 4>& bytes) {
  return Cell{static_cast<std::uint8_t>((bytes[0] & 0xF0) | (bytes[2] >> 4)),
              static_cast<std::uint16_t>(((bytes[0] & 0x0F) << 8) | bytes[1]),
              static_cast<std::uint8_t>(bytes[2] & 0x0F), bytes[3]};
}

}  // namespace show
