// The field's hot path: the sum of the two layers, written as straight runs.
#include <utility>

#include "show/display/vga_recipes.h"
#include "show/parts/field/field_part.h"

namespace show {

namespace {

// One row of one plane pair: 80 identical steps with constant offsets, each one 8-bit
// addition of the two layers' bytes and one store that covers two pixels.
template <std::size_t... K>
inline void AddRun(machine::Memory& memory, const std::uint8_t* layer1, const std::uint8_t* layer2,
                   std::uint32_t out, std::index_sequence<K...>) {
  (memory.Write8(out + K, static_cast<std::uint8_t>(layer1[2 * K] + layer2[2 * K])), ...);
}

}  // namespace

void FieldPart::DrawEffect() {
  // Layer origins, once per frame: rows 30..126, columns 0..96, so that no read leaves the
  // table (highest column 96 + 159, highest row 126 + 99).
  const int row1 = sine_[field_phases_[1]] + 78, column1 = sine_[field_phases_[0]] + 48;
  const int row2 = sine_[field_phases_[3]] + 78, column2 = sine_[field_phases_[2]] + 48;
  const std::uint8_t* origin1 = table_.data() + row1 * kTableWidth + column1;
  const std::uint8_t* origin2 = table_.data() + row2 * kTableWidth + column2;
  const std::uint32_t page = std::uint32_t{field_page_} << 4;
  machine::Memory& memory = cpu_.memory();

  // Planes 0 and 1 take the even table columns, planes 2 and 3 the odd ones.
  PlanePairs(cpu_, [&](int pass) {
    const std::uint8_t* layer1 = origin1 + pass;
    const std::uint8_t* layer2 = origin2 + pass;
    std::uint32_t out = page;
    for (std::uint16_t r = 0; r < field_rows_; ++r) {
      AddRun(memory, layer1, layer2, out, std::make_index_sequence<kRunSteps>());
      layer1 += kTableWidth;
      layer2 += kTableWidth;
      out += kRowBytes;
    }
  });
}

}  // namespace show
