// Offline rendering speed of the whole program: show seconds per wall second.
//   BM_RenderShow          the run loop with frames and sound taken and converted, no files
//   BM_RenderShowRecorded  the same with a video through ffmpeg (--record)
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/frontend/ffmpeg_recorder.h"
#include "app/frontend/media_output.h"
#include "app/frontend/show_runner.h"
#include "machine/machine.h"
#include "show/driver/show_program.h"

namespace {

// Receives everything and keeps nothing: the cost of the machine, the show and the run loop.
class NullOutput : public app::MediaOutput {
 public:
  void OnFrame(const machine::Frame& frame) override { pixels_ += frame.pixels.size(); }
  void OnSound(std::span<const machine::StereoSample> samples) override {
    samples_ += samples.size();
  }
  void Finish() override {}
  std::uint64_t pixels_ = 0, samples_ = 0;
};

double RunShow(app::MediaOutput& output, double to_seconds) {
  machine::MachineConfig config;
  config.data_dir = PLONDERIJK_BENCH_DATA_DIR;
  machine::Machine machine(config);
  show::ShowProgram program(machine.cpu());
  app::RunBounds bounds;
  bounds.to = static_cast<machine::Picoseconds>(to_seconds * 1e12);
  app::ShowRunner runner(machine, bounds);
  runner.AddOutput(output);
  runner.Run([&program](machine::Cpu&, machine::Registers& start) { program.Main(start); });
  return static_cast<double>(machine.scheduler().Now()) / 1e12;
}

void ReportShowSpeed(benchmark::State& state, double show_seconds) {
  state.counters["show_s"] = show_seconds;
  state.counters["show_s_per_s"] = benchmark::Counter(
      show_seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderShow(benchmark::State& state) {
  double show_seconds = 0;
  for (auto _ : state) {
    NullOutput output;
    show_seconds = RunShow(output, static_cast<double>(state.range(0)));
    benchmark::DoNotOptimize(output.pixels_);
  }
  ReportShowSpeed(state, show_seconds);
}
BENCHMARK(BM_RenderShow)->Arg(1000)->Unit(benchmark::kSecond)->UseRealTime();

void BM_RenderShowRecorded(benchmark::State& state) {
  std::filesystem::path file = std::filesystem::temp_directory_path() / "plonderijk-bench.mp4";
  double show_seconds = 0;
  for (auto _ : state) {
    app::FfmpegRecorder recorder(file, app::VideoSettings{}, true);
    show_seconds = RunShow(recorder, static_cast<double>(state.range(0)));
  }
  std::filesystem::remove(file);
  ReportShowSpeed(state, show_seconds);
}
BENCHMARK(BM_RenderShowRecorded)->Arg(1000)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
