// One frame of the field with its logo once all 100 rows are drawn, against the same number
// of plain byte stores through the VGA aperture as a floor.
#include <benchmark/benchmark.h>

#include <array>
#include <optional>

#include "machine/machine.h"
#include "show/display/vga_recipes.h"
#include "show/parts/field/field_part.h"
#include "show/player/player.h"

namespace show {
namespace {

machine::MachineConfig BenchConfig() {
  machine::MachineConfig config;
  config.ultrasound = std::nullopt;
  return config;
}

// The title card's screen: unchained, 160-byte rows.
void SetUpWidePage(machine::Cpu& cpu) {
  SetUnchainedMode(cpu);
  SetRowPitch(cpu, 0x50);
}

void BM_FieldFrame(benchmark::State& state) {
  machine::Machine pc(BenchConfig());
  SetUpWidePage(pc.cpu());
  Player player(pc.cpu());
  const std::array<std::uint8_t, FieldPart::kCardPaletteBytes> card{};
  FieldPart part(pc.cpu(), player, card);
  while (part.FieldRows() < FieldPart::kRows) part.DrawFrame();
  for (auto _ : state) part.DrawFrame();
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMicrosecond);

// The field's 16,000 stores and the logo's 1,440, without the table reads and additions.
void BM_FieldStoresOnly(benchmark::State& state) {
  machine::Machine pc(BenchConfig());
  SetUpWidePage(pc.cpu());
  machine::Memory& memory = pc.memory();
  std::uint8_t value = 0;
  for (auto _ : state) {
    PlanePairs(pc.cpu(), [&](int) {
      for (std::uint32_t r = 0; r < 100; ++r)
        for (std::uint32_t k = 0; k < 80; ++k) memory.Write8(0xA0000 + 160 * r + k, value++);
    });
    ForEachPlane(pc.cpu(), [&](int) {
      for (std::uint32_t i = 0; i < 360; ++i) memory.Write8(0xA0141 + i, value++);
    });
  }
}
BENCHMARK(BM_FieldStoresOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace show
