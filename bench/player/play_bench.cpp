// `play` rendering a module offline, as the WAV output does, without the file: a minute of a
// 4-channel and of a 16-channel song, per second of wall time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/play/module_session.h"
#include "tests/module/mod_builder.h"

namespace {

class NullSink : public app::SoundSink {
 public:
  std::uint32_t rate_hz() const override { return 44100; }
  bool Write(std::span<const machine::StereoSample> s) override {
    samples += s.size();
    return true;
  }
  bool Finish(std::string&) override { return true; }
  std::uint64_t samples = 0;
};

void BM_PlayOneMinute(benchmark::State& state) {
  int channels = static_cast<int>(state.range(0));
  test_support::ModBuilder mod(channels == 4 ? "M.K." : "16CH", channels);
  mod.SetSample(1, {4000, 0, 64, 0, 4000}).SetSample(2, {3000, 0, 48, 1000, 2000});
  mod.Orders(std::vector<std::uint8_t>(20, 0));  // 20 positions: longer than the minute
  for (int row = 0; row < 64; row += 2) {
    for (int c = 0; c < channels; ++c) mod.Cell(0, row, c, 1 + (row + c) % 2, 200 + 13 * c + row);
  }
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "plonderijk-play-bench";
  std::filesystem::create_directories(folder);
  std::vector<std::uint8_t> bytes = mod.Build();
  std::ofstream(folder / "song.mod", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  app::PlayOptions options;
  options.module_file = folder / "song.mod";
  options.seconds = 60;
  app::SessionObserver quiet;
  for (auto _ : state) {
    NullSink sink;
    app::ModuleSession session(options, sink, quiet);
    benchmark::DoNotOptimize(session.Run());
  }
  state.counters["x_real_time"] = benchmark::Counter(60.0 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PlayOneMinute)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
