// The whole show rendered twice in one process: the same frames and the same sound.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "app/frontend/show_runner.h"
#include "machine/machine.h"
#include "show/driver/show_program.h"
#include "tools/compose/core/show_timeline.h"
#include "tools/compose/core/timeline_file.h"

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

// SyncTicks at the begin of each step, as the program's --timeline records it.
class StepStarts : public show::StepObserver {
 public:
  explicit StepStarts(const show::ShowProgram& program) : program_(program) {}
  void OnStepBegin(const show::ShowStep& step) override {
    starts[step.number] = program_.SyncTicks();
  }
  void OnStepEnd(const show::ShowStep&) override {}

  std::map<int, std::uint32_t> starts;

 private:
  const show::ShowProgram& program_;
};

HashingOutput RenderWholeShow(std::map<int, std::uint32_t>* step_starts = nullptr) {
  machine::MachineConfig config;
  config.data_dir = PLONDERIJK_TEST_DATA_DIR;
  machine::Machine machine(config);
  show::ShowProgram program(machine.cpu());
  ShowRunner runner(machine, RunBounds{});
  HashingOutput output;
  runner.AddOutput(output);
  StepStarts steps(program);
  program.SetStepObserver(&steps);
  machine::Machine::RunResult result =
      runner.Run([&program](machine::Cpu&, machine::Registers& start) { program.Main(start); });
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
  output.end_time = machine.scheduler().Now();
  if (step_starts != nullptr) *step_starts = steps.starts;
  return output;
}

TEST(WholeShow, TwoRendersAreIdentical) {
  std::map<int, std::uint32_t> starts;
  HashingOutput first = RenderWholeShow(&starts);
  HashingOutput second = RenderWholeShow();
  EXPECT_GT(first.frames, 1000u);
  EXPECT_TRUE(first.loud);
  // The sound lasts from the first frame to the program's exit.
  EXPECT_NEAR(static_cast<double>(first.sound_samples) / kOutputRateHz,
              static_cast<double>(first.end_time - first.first_frame_time) / 1e12, 0.002);
  EXPECT_EQ(first.frames, second.frames);
  EXPECT_EQ(first.sound_samples, second.sound_samples);
  EXPECT_EQ(first.hash, second.hash);

  // Every part of the sequence ran, and each started where the recording the music is
  // composed for has it. The card's port writes inside the clock interrupt move a part's end by
  // microseconds, so a deadline that falls on a frame can move by that frame with the music.
  std::ifstream in(PLONDERIJK_SHOW_TIMELINE, std::ios::binary);
  const std::string recording{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto composed_for = compose::ReadStepStarts(recording);
  for (int step = 1; step <= 19; ++step) {
    ASSERT_TRUE(starts.contains(step)) << step;
    ASSERT_TRUE(composed_for.contains(step)) << step;
    EXPECT_NEAR(static_cast<double>(starts[step]), static_cast<double>(composed_for.at(step)), 8)
        << "step " << step << ": record tools/compose/show_timeline.jsonl anew";
  }
  // What `compose --compare-timeline` reports: no part start more than half a row off.
  const auto parts = compose::CompareParts(compose::RecordedShowTimeline(composed_for), starts);
  EXPECT_EQ(parts.size(), compose::kPartSteps);
  for (const compose::PartComparison& part : parts) {
    EXPECT_LE(std::abs(part.difference()), 24) << part.part;
  }
}

}  // namespace
}  // namespace app
