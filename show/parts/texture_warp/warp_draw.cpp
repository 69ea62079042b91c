#include "show/parts/texture_warp/warp_draw.h"

#include <cassert>
#include <utility>

#include "show/display/vga_recipes.h"

namespace show {
namespace {

using namespace warp_layout;

// One row of the warp as straight-line code: 37 steps, each with constant offsets into the
// table, the picture and the screen row; a table load with a zero test, one 16-bit add, one
// texture load, one 8-bit add of the picture byte and one store.
template <std::size_t... Column>
void DrawRow(machine::Memory& memory, const std::uint16_t* table, const std::uint8_t* picture,
             std::uint32_t screen, std::uint32_t map, std::uint16_t offset,
             std::index_sequence<Column...>) {
  (
      [&] {
        const std::uint16_t entry = table[Column];
        if (entry == 0) return;
        const auto at = static_cast<std::uint16_t>(entry + offset);
        memory.Write8(screen + Column,
                      static_cast<std::uint8_t>(memory.Read8(map + at) + picture[Column]));
      }(),
      ...);
}

}  // namespace

void DrawWarp(machine::Cpu& cpu, const WarpSources& sources, std::uint16_t page_segment,
              std::uint16_t offset) {
  assert(sources.ball_picture.size() == 4 * kBallPlaneBytes);
  machine::Memory& memory = cpu.memory();
  const std::uint32_t map = std::uint32_t{sources.map_segment} << 4;
  const std::uint16_t* table = sources.table.data();
  const std::uint8_t* plane_picture = sources.ball_picture.data();
  // The page segment already carries the window's 80 bytes; the warp starts one byte in.
  const std::uint32_t page = (std::uint32_t{page_segment} << 4) + kWarpTop * kRowBytes + 1;
  ForEachPlane(cpu, [&](int) {
    // Picture row y + 1, byte column c + 1 lies under warp row y, column c.
    const std::uint8_t* picture = plane_picture + kBallRowBytes + 1;
    std::uint32_t screen = page;
    for (int y = 0; y < kTableRows; ++y) {
      DrawRow(memory, table, picture, screen, map, offset,
              std::make_index_sequence<kTableColumns>{});
      table += kTableColumns;
      picture += kBallRowBytes;
      screen += kRowBytes;
    }
    plane_picture += kBallPlaneBytes;
  });
}

}  // namespace show
