// The whole show rendered twice in one process: the same frames and the same sound.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "app/frontend/show_runner.h"
#include "machine/machine.h"
#include "show/driver/show_program.h"

namespace app {
namespace {

// A hash over everything the outputs receive.
class HashingOutput : public MediaOutput {
 public:
  void OnFrame(const machine::Frame& frame) override {
    if (frames == 0) first_frame_time = frame.time;
    Mix(&frame.time, sizeof frame.time);
    Mix(frame.pixels.data(), frame.pixels.size() * sizeof(std::uint32_t));
    ++frames;
  }
  void OnSound(std::span<const machine::StereoSample> samples) override {
    Mix(samples.data(), samples.size_bytes());
    for (const machine::StereoSample& s : samples) loud |= s.left != 0 || s.right != 0;
    sound_samples += samples.size();
  }
  void Finish() override {}

  std::uint64_t hash = 0;
  std::uint64_t frames = 0;
  machine::Picoseconds first_frame_time = 0;
  machine::Picoseconds end_time = 0;
  std::uint64_t sound_samples = 0;
  bool loud = false;

 private:
  void Mix(const void* data, std::size_t size) {
    std::string_view bytes(static_cast<const char*>(data), size);
    hash = hash * 1099511628211ull + std::hash<std::string_view>{}(bytes);
  }
};

HashingOutput RenderWholeShow() {
  machine::MachineConfig config;
  config.data_dir = PLONDERIJK_TEST_DATA_DIR;
  machine::Machine machine(config);
  show::ShowProgram program(machine.cpu());
  ShowRunner runner(machine, RunBounds{});
  HashingOutput output;
  runner.AddOutput(output);
  machine::Machine::RunResult result =
      runner.Run([&program](machine::Cpu&, machine::Registers& start) { program.Main(start); });
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
  output.end_time = machine.scheduler().Now();
  return output;
}

TEST(WholeShow, TwoRendersAreIdentical) {
  HashingOutput first = RenderWholeShow();
  HashingOutput second = RenderWholeShow();
  EXPECT_GT(first.frames, 1000u);
  EXPECT_TRUE(first.loud);
  // The sound lasts from the first frame to the program's exit.
  EXPECT_NEAR(static_cast<double>(first.sound_samples) / kOutputRateHz,
              static_cast<double>(first.end_time - first.first_frame_time) / 1e12, 0.002);
  EXPECT_EQ(first.frames, second.frames);
  EXPECT_EQ(first.sound_samples, second.sound_samples);
  EXPECT_EQ(first.hash, second.hash);
}

}  // namespace
}  // namespace app
