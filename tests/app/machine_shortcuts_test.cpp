// The machine's shortcuts change nothing a person can see or hear. The whole show is rendered
// the slow way (every read of a polled port made, every frame scanned out) and compared with
// renders that take the shortcuts: reads of a steady port passed in one step, frames scanned
// out only for outputs that take pixels. Frames, sound and the timeline must be identical.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/frontend/show_runner.h"
#include "app/frontend/timeline_writer.h"
#include "machine/machine.h"
#include "show/driver/show_program.h"

namespace app {
namespace {

// 64-bit words mixed in: quick enough for every pixel of every frame.
std::uint64_t Hash(std::uint64_t hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; i += sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + i, std::min(sizeof word, size - i));
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    hash ^= hash >> 29;
  }
  return hash;
}

struct SeenFrame {
  std::uint64_t number = 0;
  machine::Picoseconds time = 0;
  int width = 0;
  std::uint64_t pixels = 0;  // hash; 0 for a frame without pixels
  friend bool operator==(const SeenFrame&, const SeenFrame&) = default;
};

// Everything the outputs receive, frame by frame.
class SeeingOutput : public MediaOutput {
 public:
  explicit SeeingOutput(bool takes_pixels) : takes_pixels_(takes_pixels) {}
  void OnFrame(const machine::Frame& frame) override {
    std::uint64_t pixels =
        frame.pixels.empty() ? 0 : Hash(1, frame.pixels.data(), frame.pixels.size() * 4);
    frames.push_back({frame.number, frame.time, frame.width, pixels});
  }
  void OnSound(std::span<const machine::StereoSample> samples) override {
    sound = Hash(sound, samples.data(), samples.size_bytes());
    sound_samples += samples.size();
  }
  void Finish() override {}
  bool TakesPixels() const override { return takes_pixels_; }

  std::vector<SeenFrame> frames;
  std::uint64_t sound = 0;
  std::uint64_t sound_samples = 0;

 private:
  bool takes_pixels_;
};

struct Render {
  std::vector<SeenFrame> frames;
  std::uint64_t sound = 0;
  std::uint64_t sound_samples = 0;
  std::string timeline;
};

struct Way {
  bool poll_skipping = true;
  bool takes_pixels = true;
  double from_seconds = 0;
};

Render RenderShow(const Way& way) {
  machine::MachineConfig config;
  config.data_dir = PLONDERIJK_TEST_DATA_DIR;
  machine::Machine machine(config);
  machine.cpu().SetPollSkipping(way.poll_skipping);
  show::ShowProgram program(machine.cpu());
  RunBounds bounds;
  bounds.from = static_cast<machine::Picoseconds>(way.from_seconds * 1e12);
  ShowRunner runner(machine, bounds);
  runner.SetSyncTicksSource([&program] { return program.SyncTicks(); });
  SeeingOutput output(way.takes_pixels);
  runner.AddOutput(output);
  std::ostringstream timeline;
  TimelineWriter steps(timeline, "timeline", [&runner] { return runner.Now(); });
  program.SetStepObserver(&steps);
  machine::Machine::RunResult result =
      runner.Run([&program](machine::Cpu&, machine::Registers& start) { program.Main(start); });
  EXPECT_TRUE(result.exited);
  return {std::move(output.frames), output.sound, output.sound_samples, timeline.str()};
}

class MachineShortcuts : public ::testing::Test {
 protected:
  // Every read made, every frame scanned out.
  static void SetUpTestSuite() { slow_ = new Render(RenderShow({.poll_skipping = false})); }
  static void TearDownTestSuite() { delete slow_; }
  static const Render& Slow() { return *slow_; }

 private:
  static inline Render* slow_ = nullptr;
};

TEST_F(MachineShortcuts, SkippingSteadyReadsChangesNoFrameSoundOrStep) {
  ASSERT_GT(Slow().frames.size(), 1000u);
  ASSERT_GT(std::count(Slow().timeline.begin(), Slow().timeline.end(), '\n'), 3);
  Render fast = RenderShow({.poll_skipping = true});
  ASSERT_EQ(fast.frames.size(), Slow().frames.size());
  for (std::size_t i = 0; i < fast.frames.size(); ++i) {
    ASSERT_EQ(fast.frames[i], Slow().frames[i]) << "frame " << i;
  }
  EXPECT_EQ(fast.sound_samples, Slow().sound_samples);
  EXPECT_EQ(fast.sound, Slow().sound);
  EXPECT_EQ(fast.timeline, Slow().timeline);
}

TEST_F(MachineShortcuts, FramesNoOutputTakesAreNotScannedOutAndChangeNothing) {
  Render sound_only = RenderShow({.takes_pixels = false});
  ASSERT_EQ(sound_only.frames.size(), Slow().frames.size());
  for (std::size_t i = 0; i < sound_only.frames.size(); ++i) {
    const SeenFrame& seen = sound_only.frames[i];
    ASSERT_EQ(seen.width, 0) << "frame " << i << " was scanned out";
    ASSERT_EQ(seen.number, Slow().frames[i].number);
    ASSERT_EQ(seen.time, Slow().frames[i].time);
  }
  EXPECT_EQ(sound_only.sound, Slow().sound);
  EXPECT_EQ(sound_only.timeline, Slow().timeline);
}

TEST_F(MachineShortcuts, FramesBeforeTheRunsStartAreNotScannedOutAndLaterOnesAreTheSame) {
  // From a third of the show on: the frames before were not scanned out, and those after
  // show what the slow render showed.
  double third = static_cast<double>(Slow().frames.back().time) / 1e12 / 3;
  Render late = RenderShow({.from_seconds = third});
  ASSERT_FALSE(late.frames.empty());
  auto first = std::find_if(Slow().frames.begin(), Slow().frames.end(),
                            [&](const SeenFrame& f) { return f.number == late.frames[0].number; });
  ASSERT_NE(first, Slow().frames.end());
  EXPECT_GE(static_cast<double>(first->time) / 1e12, third);
  ASSERT_EQ(late.frames.size(), static_cast<std::size_t>(Slow().frames.end() - first));
  for (std::size_t i = 0; i < late.frames.size(); ++i) {
    ASSERT_EQ(late.frames[i], first[static_cast<std::ptrdiff_t>(i)]) << "frame " << i;
  }
  EXPECT_EQ(late.timeline, Slow().timeline);
}

}  // namespace
}  // namespace app
