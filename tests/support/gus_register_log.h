#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/bus_recorder.h"

namespace test_support {

// A card register write decoded from port accesses: the voice selected at the time, the
// register, and the value (an 8-bit register's byte, or the 16-bit word).
struct GusRegisterWrite {
  std::uint8_t voice = 0;
  std::uint8_t reg = 0;
  std::uint16_t value = 0;
  friend bool operator==(const GusRegisterWrite&, const GusRegisterWrite&) = default;
};

// Decodes the register writes to a card at `base` (B+102h voice select, B+103h register
// select, a word to B+104h, or a byte to B+105h, preceded or not by a low byte to B+104h).
inline std::vector<GusRegisterWrite> DecodeGusRegisterWrites(const std::vector<BusAccess>& accesses,
                                                             std::uint16_t base) {
  std::vector<GusRegisterWrite> writes;
  std::uint8_t voice = 0, reg = 0, low = 0;
  bool low_pending = false;
  for (const BusAccess& a : accesses) {
    if (!a.IsWrite()) continue;
    bool word = a.kind == machine::IoObserver::Access::kOut16;
    auto offset = static_cast<std::uint16_t>(a.port - base);
    if (offset == 0x102 && !word) {
      voice = static_cast<std::uint8_t>(a.value);
    } else if (offset == 0x103 && !word) {
      reg = static_cast<std::uint8_t>(a.value);
    } else if (offset == 0x104 && word) {
      writes.push_back({voice, reg, a.value});
    } else if (offset == 0x104) {
      low = static_cast<std::uint8_t>(a.value);
      low_pending = true;
    } else if (offset == 0x105) {
      auto value = static_cast<std::uint16_t>(low_pending ? (a.value << 8) | low : a.value);
      writes.push_back({voice, reg, value});
      low_pending = false;
    }
  }
  return writes;
}

}  // namespace test_support
