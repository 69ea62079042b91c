// One frame of the plasma: two layers of the map combined into one page right of the staircase
// edge, with the layers' origins moving as in the part's first phase (sum) and third (OR).
#include <benchmark/benchmark.h>

#include "machine/machine.h"
#include "plasma/plasma_sine_data.h"
#include "plasma/plasma_texture_b_data.h"
#include "show/display/vga_recipes.h"
#include "show/parts/plasma/plasma_drawing.h"
#include "show/parts/plasma/plasma_map.h"

namespace show {
namespace {

void BM_PlasmaFrame(benchmark::State& state, PlasmaCombine combine) {
  machine::MachineConfig config;
  config.ultrasound.reset();
  machine::Machine pc(config);
  SetUnchainedMode(pc.cpu());
  SetRowPitch(pc.cpu(), 0x50);
  constexpr std::uint16_t kMapSegment = 0x2000;
  BuildPlasmaMap(pc.memory(), kMapSegment, data::kPlasmaTextureBPixels, 0);
  std::uint16_t page = kVideoSegment;
  unsigned p1 = 768, p2 = 768, p3 = 768, p4 = 768;
  const auto s = [](unsigned i) { return int{data::kPlasmaSine[i]}; };
  for (auto _ : state) {
    page ^= kFlip16000;
    DrawPlasmaFrame(pc.cpu(), kMapSegment, page, {s(p2) + 78, s(p1) + 48, s(p4) + 78, s(p3) + 48},
                    combine);
    p1 = (p1 + 16) & 0x3FF, p2 = (p2 + 28) & 0x3FF, p3 = (p3 + 20) & 0x3FF, p4 = (p4 + 15) & 0x3FF;
  }
  benchmark::DoNotOptimize(pc.vga().video_memory().Word(0));
}
BENCHMARK_CAPTURE(BM_PlasmaFrame, sum, PlasmaCombine::kSum)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlasmaFrame, or, PlasmaCombine::kOr)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace show
