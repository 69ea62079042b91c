#pragma once

#include <cstdint>
#include <span>

#include "machine/cpu.h"
#include "show/parts/texture_warp/warp_layout.h"

namespace show {

// What one warp frame reads: the sphere table, the ball picture (both plane by plane, plane
// 3 first) and the segment of the 64 KB map that holds the texture twice.
struct WarpSources {
  std::span<const std::uint16_t, warp_layout::kTableEntries> table;
  std::span<const std::uint8_t> ball_picture;
  std::uint16_t map_segment = 0;
};

// Draws the light pattern into the page at `page_segment` (A005h or A7D5h): for each plane in
// ForEachPlane order, row and byte column, a zero table entry leaves the screen byte alone;
// any other entry e makes it map[(e + offset) mod 65536] + the ball picture's byte under it,
// mod 256. Leaves the map mask at 01h.
void DrawWarp(machine::Cpu& cpu, const WarpSources& sources, std::uint16_t page_segment,
              std::uint16_t offset);

}  // namespace show
