#pragma once

#include <array>
#include <cstdint>

#include "machine/cpu.h"

// One plasma frame: two layers of PlasmaMap combined byte by byte into the page, right of the
// staircase edge, planes 0 and 1 from the even map columns and planes 2 and 3 from the odd.
namespace show {

inline constexpr int kPlasmaRows = 100;
inline constexpr int kPlasmaRowBytes = 80;  // byte columns a row's run can cover
inline constexpr std::uint16_t kPlasmaPitch = 160;

// For each screen row, the first byte column the plasma draws.
inline constexpr std::array<std::uint8_t, kPlasmaRows> kPlasmaEdge = [] {
  std::array<std::uint8_t, kPlasmaRows> edge{};
  for (int r = 0; r < kPlasmaRows; ++r) {
    edge[r] = r < 10   ? 10
              : r < 30 ? 15
              : r < 50 ? 20
              : r < 70 ? 25
              : r < 80 ? 35
              : r < 90 ? 50
                       : 55;
  }
  return edge;
}();

enum class PlasmaCombine { kSum, kOr };

// Map row and column of each layer's top-left corner, fixed for a frame.
struct PlasmaOrigins {
  int layer1_row = 0;
  int layer1_column = 0;
  int layer2_row = 0;
  int layer2_column = 0;
};

// Draws one frame into the page at page_segment from the map at map_segment: the byte at page
// offset 160r + k, for k from kPlasmaEdge[r] to 79, becomes the combination of the layer 1 and
// layer 2 map bytes at (origin row + r, origin column + 2k), + 1 for planes 2 and 3.
void DrawPlasmaFrame(machine::Cpu& cpu, std::uint16_t map_segment, std::uint16_t page_segment,
                     const PlasmaOrigins& origins, PlasmaCombine combine);

}  // namespace show
