#pragma once

#include <cstdint>
#include <span>

#include "machine/cpu.h"

// The tunnel's map and its frame: the texture mirrored into a 64 KB segment, and a page drawn
// from TunnelTable with one 16-bit add and a zero test per byte.
namespace show {

inline constexpr int kTunnelTextureSize = 128;
// Entries of TunnelTable, one per byte address of an 8000-byte page; two words each.
inline constexpr std::uint32_t kTunnelEntries = 8000;

// TunnelMap in the 64 KB at map_segment:0, addressed y * 256 + x: the texture in the top-left
// quarter, then every texture pixel (r, c), in row order, at (255 - r, c), (255 - r, 255 - c)
// and (r, 255 - c), so the map repeats without a seam in both directions.
void BuildTunnelMap(machine::Memory& memory, std::uint16_t map_segment,
                    std::span<const std::uint8_t> texture);

// One frame into the page at page_segment with PlanePairs: the first word of each entry for
// planes 0 and 1, then the second for planes 2 and 3. A byte is 0 for a zero word, otherwise
// the map byte at (word + offset) mod 65536; the zero test comes before the add.
void DrawTunnelFrame(machine::Cpu& cpu, std::span<const std::uint16_t> table,
                     std::uint16_t map_segment, std::uint16_t page_segment, std::uint16_t offset);

}  // namespace show
