#include "show/parts/plasma/plasma_map.h"

#include <cassert>

namespace show {
namespace {

constexpr int Mirror(int v) {
  return v < 128 ? 127 - v : v - 128;
}

}  // namespace

void BuildPlasmaMap(machine::Memory& memory, std::uint16_t map_segment,
                    std::span<const std::uint8_t> texture, std::uint8_t added) {
  assert(texture.size() == kPlasmaTextureSize * kPlasmaTextureSize);
  const std::uint32_t map = std::uint32_t{map_segment} << 4;
  for (int y = 0; y < 256; ++y) {
    const std::uint8_t* row = texture.data() + Mirror(y) * kPlasmaTextureSize;
    for (int x = 0; x < 256; ++x) {
      memory.Write8(map + static_cast<std::uint32_t>(y * 256 + x),
                    static_cast<std::uint8_t>(row[Mirror(x)] + added));
    }
  }
}

void LowerPlasmaMap(machine::Memory& memory, std::uint16_t map_segment) {
  const std::uint32_t map = std::uint32_t{map_segment} << 4;
  for (std::uint32_t i = 0; i < 0x10000; ++i)
    memory.Write8(map + i, static_cast<std::uint8_t>(memory.Read8(map + i) - 1));
}

}  // namespace show
