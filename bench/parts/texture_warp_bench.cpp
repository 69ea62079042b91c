// One frame of the framed texture warp: 21,608 table entries, 16,541 of them drawn, into the
// hidden page through the map mask. Beside it, as a peer measured in the same run, the same
// number of plain byte stores through the A000h aperture.
#include <benchmark/benchmark.h>

#include <optional>

#include "machine/machine.h"
#include "show/display/picture_decoder.h"
#include "show/display/vga_recipes.h"
#include "show/parts/texture_warp/warp_draw.h"
#include "show/parts/texture_warp/warp_layout.h"
#include "texture_warp/ball_picture_data.h"
#include "texture_warp/warp_table_data.h"
#include "texture_warp/warp_texture_data.h"

namespace show {
namespace {

using namespace warp_layout;

constexpr std::uint16_t kMapSegment = 0x2000;

machine::MachineConfig BenchConfig() {
  machine::MachineConfig config;
  config.ultrasound = std::nullopt;
  return config;
}

void BM_WarpFrame(benchmark::State& state) {
  machine::Machine pc(BenchConfig());
  SetUnchainedMode(pc.cpu());
  PictureDecoder decoder(pc.cpu());
  decoder.Decode(data::kWarpTexturePacked, {0, kMapSegment});
  decoder.Decode(data::kWarpTexturePacked, {kTextureBytes, kMapSegment});
  const WarpSources sources{data::kWarpTable, data::kBallPicturePixels, kMapSegment};
  std::uint16_t page = 0xA7D5, offset = 0;
  for (auto _ : state) {
    page ^= kFlip32000;
    DrawWarp(pc.cpu(), sources, page, offset);
    offset = static_cast<std::uint16_t>(offset + 0x0101);
  }
  benchmark::DoNotOptimize(pc.vga().video_memory().Word(32080));
}
BENCHMARK(BM_WarpFrame)->Unit(benchmark::kMicrosecond);

void BM_ApertureStoresOfAWarpFrame(benchmark::State& state) {
  machine::Machine pc(BenchConfig());
  SetUnchainedMode(pc.cpu());
  machine::Memory& memory = pc.memory();
  std::uint8_t value = 0;
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < kTableEntries; ++i) memory.Write8(0xA0000 + (i & 0x7FFF), value);
    ++value;
  }
  benchmark::DoNotOptimize(pc.vga().video_memory().Word(0));
}
BENCHMARK(BM_ApertureStoresOfAWarpFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace show
