#pragma once

#include <array>
#include <cstdint>

namespace show {

// The outro's glide: one column per frame, from -70 slowing down to rest at 130. The telling
// rows fix the curve; the build fills the entries between them evenly (a step of 2 columns at
// first, then 1 or 2, then 0 or 1), so the table never decreases and never steps by more than 2.
struct GlideRow {
  int index;
  int column;
};
inline constexpr std::array<GlideRow, 11> kLogoGlideRows = {{{0, -70},
                                                             {16, -39},
                                                             {32, -8},
                                                             {48, 21},
                                                             {64, 48},
                                                             {80, 71},
                                                             {96, 92},
                                                             {112, 108},
                                                             {128, 120},
                                                             {144, 128},
                                                             {153, 130}}};

constexpr std::array<std::int16_t, 160> MakeLogoGlideTable() {
  std::array<std::int16_t, 160> table{};
  for (std::size_t r = 0; r + 1 < kLogoGlideRows.size(); ++r) {
    const GlideRow from = kLogoGlideRows[r], to = kLogoGlideRows[r + 1];
    const int steps = to.index - from.index;
    for (int i = 0; i < steps; ++i) {
      // Rounded down, so that only the telling rows from 153 on reach 130.
      const int rise = (to.column - from.column) * i / steps;
      table[from.index + i] = static_cast<std::int16_t>(from.column + rise);
    }
  }
  for (int i = kLogoGlideRows.back().index; i < 160; ++i) table[i] = 130;
  return table;
}

inline constexpr std::array<std::int16_t, 160> kLogoGlideTable = MakeLogoGlideTable();

}  // namespace show
