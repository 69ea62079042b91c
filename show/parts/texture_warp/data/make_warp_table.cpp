// WarpTable: the sphere lens through which the light pattern is looked up. For pixel x
// (4 * column + plane) of row y: dx = x - 73, dy = y - 73, depth squared d = 5329 - dx^2 - dy^2.
// The entry is 0 where d <= 64, else v * 256 + u with u = floor(74 + 8 dx / sqrt(d)) and
// v = floor(74 + 8 dy / sqrt(d)). The floors are taken exactly, in integers.
// Usage: make_warp_table HEADER SOURCE
#include <cmath>
#include <cstdint>
#include <vector>

#include "show/parts/texture_warp/warp_layout.h"
#include "tools/table_gen/data_file.h"

namespace {

using namespace show::warp_layout;

// floor(q / sqrt(d)) for d > 0, without rounding error at whole numbers.
std::int64_t FloorOverRoot(std::int64_t q, std::int64_t d) {
  auto k = static_cast<std::int64_t>(std::floor(static_cast<double>(q) / std::sqrt(d)));
  // k <= q / sqrt(d)  <=>  k * sqrt(d) <= q, compared through squares with the signs in mind.
  const auto at_most = [&](std::int64_t n) {
    if (n <= 0 && q >= 0) return true;
    if (n > 0 && q < 0) return false;
    return n > 0 ? n * n * d <= q * q : n * n * d >= q * q;
  };
  while (!at_most(k)) --k;
  while (at_most(k + 1)) ++k;
  return k;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::uint16_t> table;
  table.reserve(kTableEntries);
  for (int plane = 3; plane >= 0; --plane) {
    for (int y = 0; y < kTableRows; ++y) {
      for (int column = 0; column < kTableColumns; ++column) {
        const std::int64_t dx = 4 * column + plane - kRadius;
        const std::int64_t dy = y - kRadius;
        const std::int64_t depth_squared = std::int64_t{kRadius} * kRadius - dx * dx - dy * dy;
        if (depth_squared <= kRimDepthSquared) {
          table.push_back(0);
          continue;
        }
        const std::int64_t u = 74 + FloorOverRoot(8 * dx, depth_squared);
        const std::int64_t v = 74 + FloorOverRoot(8 * dy, depth_squared);
        table.push_back(static_cast<std::uint16_t>(v * 256 + u));
      }
    }
  }
  table_gen::DataFile out(
      "WarpTable: planes 3..0, rows 0..145, byte columns 0..36; 0 outside the disc, else "
      "v * 256 + u of the sphere lens.");
  out.Add("kWarpTable", "std::uint16_t", table);
  return out.Write(argc, argv);
}
