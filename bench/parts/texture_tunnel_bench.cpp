// One frame of the texture tunnel: 16,000 table words through the map into one page, with the
// page and the offset moving as in the part's frame loop.
#include <benchmark/benchmark.h>

#include "machine/machine.h"
#include "show/display/vga_recipes.h"
#include "show/parts/texture_tunnel/tunnel_drawing.h"
#include "texture_tunnel/tunnel_table_data.h"
#include "texture_tunnel/tunnel_texture_data.h"

namespace show {
namespace {

void BM_TextureTunnelFrame(benchmark::State& state) {
  machine::MachineConfig config;
  config.ultrasound.reset();
  machine::Machine pc(config);
  SetUnchainedMode(pc.cpu());
  constexpr std::uint16_t kMapSegment = 0x2000;
  BuildTunnelMap(pc.memory(), kMapSegment, data::kTunnelTexturePixels);
  std::uint16_t page = kVideoSegment;
  std::uint16_t offset = 0x0101;
  for (auto _ : state) {
    page ^= kFlip8000;
    DrawTunnelFrame(pc.cpu(), data::kTunnelTable, kMapSegment, page, offset);
    offset = static_cast<std::uint16_t>(offset + 0x0201);
  }
  benchmark::DoNotOptimize(pc.vga().video_memory().Word(0));
}
BENCHMARK(BM_TextureTunnelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace show
