/*
 * Fills a 64 KB segment with a seamlessly repeating tunnel map and draws tunnel frames from the
 * table. BuildTunnelMap must run once before any DrawTunnelFrame reads map_segment.
 */
#include "show/parts/texture_tunnel/tunnel_drawing.h"

#include <cassert>

#include "show/display/vga_recipes.h"
#include "show/module/dos_memory.h"

namespace show {

void BuildTunnelMap(machine::Memory& memory, std::uint16_t map_segment,
                    std::span<const std::uint8_t> texture) {
  assert(texture.size() == kTunnelTextureSize * kTunnelTextureSize);
  const std::uint32_t map = std::uint32_t{map_segment} << 4;
  const auto at = [map](int y, int x) { return map + static_cast<std::uint32_t>(y * 256 + x); };
  for (int r = 0; r < kTunnelTextureSize; ++r)
    for (int c = 0; c < kTunnelTextureSize; ++c)
      memory.Write8(at(r, c), texture[r * kTunnelTextureSize + c]);
  for (int r = 0; r < kTunnelTextureSize; ++r) {
    for (int c = 0; c < kTunnelTextureSize; ++c) {
      const std::uint8_t pixel = texture[r * kTunnelTextureSize + c];
      // r and c stay within 0..127, so 255 - r and 255 - c cover 128..255. For example, pixel (0,
      // 0) also lands at (255, 0), (255, 255) and (0, 255).
      memory.Write8(at(255 - r, c), pixel);
      memory.Write8(at(255 - r, 255 - c), pixel);
      memory.Write8(at(r, 255 - c), pixel);
    }
  }
}

void DrawTunnelFrame(machine::Cpu& cpu, std::span<const std::uint16_t> table,
                     std::uint16_t map_segment, std::uint16_t page_segment, std::uint16_t offset) {
  assert(table.size() == 2 * kTunnelEntries);
  machine::Memory& memory = cpu.memory();
  // Indexing with a 16-bit value can never leave this 65536-byte span.
  const std::span<const std::uint8_t, 0x10000> map = ConventionalSegment(memory, map_segment);
  const std::uint32_t page = std::uint32_t{page_segment} << 4;
  PlanePairs(cpu, [&](int pass) {
    // Pass 0 starts on each entry's first word and pass 1 on its second; the stride of 2 keeps
    // each pass on its own word.
    const std::uint16_t* word = table.data() + pass;
    for (std::uint32_t i = 0; i < kTunnelEntries; ++i, word += 2) {
      // The map fills a whole segment: the 16-bit sum addresses it with no wrap of its own.
      const std::uint8_t colour = *word == 0 ? 0 : map[static_cast<std::uint16_t>(*word + offset)];
      memory.Write8(page + i, colour);
    }
  });
}

}  // namespace show
