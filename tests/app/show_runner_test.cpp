#include "app/frontend/show_runner.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"

namespace app {
namespace {

constexpr machine::Picoseconds kSecond = machine::kPicosecondsPerSecond;

// Keeps what the run loop hands over.
class RecordingOutput : public MediaOutput {
 public:
  void OnFrame(const machine::Frame& frame) override { frame_times.push_back(frame.time); }
  void OnSound(std::span<const machine::StereoSample> samples) override {
    sound_samples += samples.size();
  }
  void OnProgramEnd() override {
    EXPECT_FALSE(finished) << "the program's end comes before Finish";
    program_ended = true;
  }
  void Finish() override { finished = true; }
  std::vector<machine::Picoseconds> frame_times;
  std::size_t sound_samples = 0;
  bool program_ended = false;
  bool finished = false;
};

// A program that lets `duration` pass and records what port 60h reads whenever it changes.
struct KeyWatcher {
  machine::Picoseconds duration;
  std::vector<std::pair<machine::Picoseconds, std::uint8_t>> seen;
  void operator()(machine::Cpu& cpu, machine::Registers&) {
    std::uint8_t last = cpu.In8(0x60);
    while (cpu.Now() < duration) {
      cpu.Wait(machine::kMillisecond);
      std::uint8_t code = cpu.In8(0x60);
      if (code != last) seen.emplace_back(cpu.Now(), code);
      last = code;
    }
  }
};

machine::Machine::Program Idle(machine::Picoseconds duration) {
  return [duration](machine::Cpu& cpu, machine::Registers&) {
    while (cpu.Now() < duration) cpu.Wait(machine::kMillisecond);
  };
}

// --from/--to: every frame inside the bounds and the sound that plays while they are shown.
TEST(ShowRunner, BoundsFramesAndSound) {
  machine::Machine machine{machine::MachineConfig{}};
  RunBounds bounds;
  bounds.from = kSecond / 2;
  bounds.to = kSecond * 3 / 2;
  ShowRunner runner(machine, bounds);
  RecordingOutput output;
  runner.AddOutput(output);
  machine::Machine::RunResult result = runner.Run(Idle(3 * kSecond));
  EXPECT_TRUE(result.halted);
  EXPECT_TRUE(output.finished);
  ASSERT_FALSE(output.frame_times.empty());
  EXPECT_GE(output.frame_times.front(), bounds.from);
  EXPECT_LT(output.frame_times.front(), bounds.from + kSecond / 70);
  EXPECT_LT(output.frame_times.back(), *bounds.to);
  EXPECT_GE(output.frame_times.back(), *bounds.to - kSecond / 70);
  EXPECT_NEAR(static_cast<double>(output.frame_times.size()), 70.086, 1.0);
  // One second of sound, give or take the frame at either end.
  EXPECT_NEAR(static_cast<double>(output.sound_samples), kOutputRateHz, kOutputRateHz / 70.0 * 1.5);
  // The machine stopped at the end of the bounds, not at the end of the program.
  EXPECT_LT(machine.scheduler().Now(), *bounds.to + kSecond / 70);
  EXPECT_FALSE(output.program_ended);
}

TEST(ShowRunner, ProgramEndEndsTheRun) {
  machine::Machine machine{machine::MachineConfig{}};
  ShowRunner runner(machine, RunBounds{});
  RecordingOutput output;
  runner.AddOutput(output);
  machine::Machine::RunResult result = runner.Run(Idle(kSecond / 2));
  EXPECT_FALSE(result.halted);
  EXPECT_TRUE(output.finished);
  EXPECT_TRUE(output.program_ended);
  EXPECT_NEAR(static_cast<double>(output.frame_times.size()), 35, 1.0);
}

// --escape-at: the keyboard controller gets Escape's make code, then its release a tenth of a
// second later, as from a brisk press.
TEST(ShowRunner, EscapeAtPressesAndReleasesEscape) {
  machine::Machine machine{machine::MachineConfig{}};
  RunBounds bounds;
  bounds.escape_at = kSecond / 4;
  ShowRunner runner(machine, bounds);
  KeyWatcher watcher{kSecond / 2, {}};
  runner.Run(std::ref(watcher));
  ASSERT_EQ(watcher.seen.size(), 2u);
  EXPECT_EQ(watcher.seen[0].second, 0x01);
  EXPECT_EQ(watcher.seen[1].second, 0x81);
  EXPECT_GE(watcher.seen[0].first, *bounds.escape_at);
  EXPECT_LT(watcher.seen[0].first, *bounds.escape_at + kSecond / 60);
  EXPECT_GE(watcher.seen[1].first, watcher.seen[0].first + kSecond / 10 - kSecond / 60);
  EXPECT_LT(watcher.seen[1].first, watcher.seen[0].first + kSecond / 10 + kSecond / 60);
}

// A presenter that closes the window at its third frame and presses Escape at its first.
class ScriptedPresenter : public LivePresenter {
 public:
  LiveInput OnFrame(const machine::Frame&, std::span<const machine::AudioBlock>) override {
    LiveInput input;
    ++frames;
    if (frames == 1) input.scan_codes = {0x01, 0x81};
    if (frames == 3) input.quit = true;
    return input;
  }
  void Finish(bool program_ended) override {
    finished = true;
    ended_by_itself = program_ended;
  }
  int frames = 0;
  bool ended_by_itself = true;
  bool finished = false;
};

TEST(ShowRunner, ClosingTheWindowHaltsTheMachine) {
  machine::Machine machine{machine::MachineConfig{}};
  ShowRunner runner(machine, RunBounds{});
  ScriptedPresenter live;
  runner.SetLive(&live);
  KeyWatcher watcher{10 * kSecond, {}};
  machine::Machine::RunResult result = runner.Run(std::ref(watcher));
  EXPECT_TRUE(result.halted);
  EXPECT_TRUE(live.finished);
  EXPECT_FALSE(live.ended_by_itself);
  EXPECT_EQ(live.frames, 3);
  EXPECT_LT(machine.scheduler().Now(), kSecond / 10);
  ASSERT_FALSE(watcher.seen.empty());
  EXPECT_EQ(watcher.seen.back().second, 0x81);
}

}  // namespace
}  // namespace app
