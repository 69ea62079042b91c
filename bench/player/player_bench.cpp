// The row sequencer's cost per player tick, with every channel busy (notes, slides, volume
// slides) on a module of 4 and of 32 channels, card writes included.
#include <benchmark/benchmark.h>

#include "tests/player/song_fixture.h"

namespace {

test_support::ModBuilder BusySong(int channels) {
  test_support::ModBuilder mod(channels == 4 ? "M.K." : "32CH", channels);
  mod.SetSample(1, {2000, 0, 64, 100, 900});
  for (int row = 0; row < 64; ++row) {
    for (int c = 0; c < channels; ++c) {
      int effect = (row + c) % 3 == 0 ? 0x1 : (row + c) % 3 == 1 ? 0xA : 0x3;
      mod.Cell(0, row, c, row % 4 == 0 ? 1 : 0, 300 + 4 * c + row, effect, 0x21);
    }
  }
  return mod;
}

void BM_SequencerTick(benchmark::State& state) {
  int channels = static_cast<int>(state.range(0));
  test_support::SongFixture song;
  song.Load(BusySong(channels));
  for (auto _ : state) song.Ticks(1);
  state.SetItemsProcessed(state.iterations());
  state.counters["channels"] = channels;
}
BENCHMARK(BM_SequencerTick)->Arg(4)->Arg(32);

}  // namespace
