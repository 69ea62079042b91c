// TunnelTable from its rule: for every 2 x 4-pixel cell of the 160 x 100 grid, a place in the
// 256 x 256 tunnel map, depth * 256 + angle, or 0 for the black disc at the far end.
// Usage: tunnel_table HEADER SOURCE
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "tools/table_gen/data_file.h"

namespace {

// Cell at grid column c (0..159) and row r (0..99); the ellipse factors make the tunnel
// round on the 4:3 screen whose cells are 2 pixels wide and 4 scan lines tall.
std::uint16_t CellWord(int c, int r) {
  const double dx = c - 80;
  const double dy = r - 50;
  const double d = std::sqrt(dx * dx + (1.12 * dy) * (1.12 * dy));
  if (d < 16.7) return 0;
  const long depth = std::lround(5016.0 / d) & 0xFF;
  const long angle =
      std::lround(128.0 - (128.0 / std::numbers::pi) * std::atan2(-1.05 * dy, dx)) & 0xFF;
  const auto word = static_cast<std::uint16_t>(depth << 8 | angle);
  // Outside the disc a word of 0 would read as black; one angle step on keeps it a wall.
  return word != 0 ? word : std::uint16_t{1};
}

}  // namespace

int main(int argc, char** argv) {
  // Entry i of a page belongs to row i / 80 and byte column k = i % 80: its first word is the
  // cell of planes 0 and 1 (grid column 2k), its second that of planes 2 and 3 (column 2k + 1).
  std::vector<std::uint16_t> table;
  table.reserve(16000);
  for (int i = 0; i < 8000; ++i) {
    const int r = i / 80, k = i % 80;
    table.push_back(CellWord(2 * k, r));
    table.push_back(CellWord(2 * k + 1, r));
  }
  table_gen::DataFile out(
      "TunnelTable: d = sqrt(dx^2 + (1.12 dy)^2); 0 where d < 16.7, else "
      "round(5016 / d) mod 256 * 256 + round(128 - 128 / pi * atan2(-1.05 dy, dx)) mod 256.");
  out.Add("kTunnelTable", "std::uint16_t", table,
          "8000 entries of two words: planes 0 and 1, then planes 2 and 3.");
  return out.Write(argc, argv);
}
