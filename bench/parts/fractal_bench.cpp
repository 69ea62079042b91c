// The fractal's 500 frames along the path of c, per frame: the set computed for 40 rows of
// 160 cells and stored with its point reflection on the chained screen.
#include <benchmark/benchmark.h>

#include <array>
#include <optional>

#include "machine/machine.h"
#include "machine/registers.h"
#include "show/parts/fractal_zoom/fractal_part.h"
#include "show/parts/logo_scroller/logo_scroller.h"

namespace show {
namespace {

void BM_FractalFramesAlongThePath(benchmark::State& state) {
  machine::MachineConfig config;
  config.ultrasound = std::nullopt;
  machine::Machine pc(config);
  machine::Registers regs;
  regs.ax = 0x0013;
  pc.cpu().Int(0x10, regs);
  LogoScroller logo(pc.cpu());
  const std::array<std::uint8_t, FractalPart::kCardPaletteBytes> card{};
  for (auto _ : state) {
    FractalPart part(pc.cpu(), logo, card);
    while (part.FractalFrame() != FractalPart::kFrames) part.DrawFrame();
  }
  // Host time per frame.
  state.counters["per_frame"] =
      benchmark::Counter(FractalPart::kFrames, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_FractalFramesAlongThePath)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace show
