#pragma once

#include <cstdint>

namespace machine {

// A real-mode segment:offset address.
struct FarPtr {
  std::uint16_t offset = 0;
  std::uint16_t segment = 0;

  // Linear address with the 8086's 1 MB wrap (A20 off).
  constexpr std::uint32_t Linear() const {
    return ((std::uint32_t{segment} << 4) + offset) & 0xFFFFFu;
  }
  // The same address with the offset reduced to 0..15.
  constexpr FarPtr Normalized() const {
    std::uint32_t linear = Linear();
    return {static_cast<std::uint16_t>(linear & 0xF), static_cast<std::uint16_t>(linear >> 4)};
  }
  static constexpr FarPtr FromLinear(std::uint32_t linear) {
    return {static_cast<std::uint16_t>(linear & 0xF), static_cast<std::uint16_t>((linear >> 4) & 0xFFFF)};
  }
  friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

}  // namespace machine
