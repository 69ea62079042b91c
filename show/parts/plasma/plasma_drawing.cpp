#include "show/parts/plasma/plasma_drawing.h"

#include <utility>

#include "show/display/vga_recipes.h"
#include "show/module/dos_memory.h"

namespace show {
namespace {

// Where a row's run reads and writes: step 0's layer bytes in the map, and the linear address
// of its screen byte.
struct RunPositions {
  const std::uint8_t* layer1;
  const std::uint8_t* layer2;
  std::uint32_t screen;
};

struct Sum {
  static std::uint8_t Apply(std::uint8_t u, std::uint8_t v) {
    return static_cast<std::uint8_t>(u + v);
  }
};
struct Or {
  static std::uint8_t Apply(std::uint8_t u, std::uint8_t v) {
    return static_cast<std::uint8_t>(u | v);
  }
};

// The run: 80 identical steps, each with its offsets as constants, each falling straight into
// the next. A row enters it at the step of its edge, so no step tests a column. Every step is
// a block of its own (not inlined into the one before), so the run is one copy of 80 steps
// with 80 entry points.
template <typename Combine, int K>
[[gnu::noinline]] void RunStep(machine::Memory& memory, const RunPositions& at) {
  memory.Write8(at.screen + K, Combine::Apply(at.layer1[2 * K], at.layer2[2 * K]));
  if constexpr (K + 1 < kPlasmaRowBytes) RunStep<Combine, K + 1>(memory, at);
}

using RunEntry = void (*)(machine::Memory&, const RunPositions&);

template <typename Combine, int... K>
constexpr std::array<RunEntry, kPlasmaRowBytes> EntryPoints(std::integer_sequence<int, K...>) {
  return {&RunStep<Combine, K>...};
}

constexpr auto kSumEntries = EntryPoints<Sum>(std::make_integer_sequence<int, kPlasmaRowBytes>{});
constexpr auto kOrEntries = EntryPoints<Or>(std::make_integer_sequence<int, kPlasmaRowBytes>{});

// Page offset of each row's first byte.
constexpr std::array<std::uint16_t, kPlasmaRows> kRowOffsets = [] {
  std::array<std::uint16_t, kPlasmaRows> offsets{};
  for (int r = 0; r < kPlasmaRows; ++r) offsets[r] = static_cast<std::uint16_t>(kPlasmaPitch * r);
  return offsets;
}();

}  // namespace

void DrawPlasmaFrame(machine::Cpu& cpu, std::uint16_t map_segment, std::uint16_t page_segment,
                     const PlasmaOrigins& origins, PlasmaCombine combine) {
  machine::Memory& memory = cpu.memory();
  const auto& entries = combine == PlasmaCombine::kSum ? kSumEntries : kOrEntries;
  // The reads never leave the map: the highest row is 126 + 99, the highest column 96 + 159.
  const std::uint8_t* map = ConventionalSegment(memory, map_segment).data();
  const std::uint32_t page = std::uint32_t{page_segment} << 4;
  PlanePairs(cpu, [&](int pass) {
    // Planes 2 and 3 show the odd map columns: both map positions start one byte further.
    RunPositions at{map + origins.layer1_row * 256 + origins.layer1_column + pass,
                    map + origins.layer2_row * 256 + origins.layer2_column + pass, page};
    for (int r = 0; r < kPlasmaRows; ++r) {
      at.screen = page + kRowOffsets[r];
      entries[kPlasmaEdge[r]](memory, at);
      at.layer1 += 256;  // one map row on
      at.layer2 += 256;
    }
  });
}

}  // namespace show
