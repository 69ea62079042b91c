// The runner's demo on a real machine: its scenes appear where it says they do.
#include "app/headless_runner/demo_program.h"

#include <gtest/gtest.h>

#include <map>

#include "machine/machine.h"

namespace app {
namespace {

class KeepFrames : public machine::FrameSink {
 public:
  KeepFrames(machine::Cpu& cpu, std::map<std::uint64_t, machine::Frame>& frames, std::uint64_t last)
      : cpu_(cpu), frames_(frames), last_(last) {}
  void OnFrame(const machine::Frame& frame) override {
    if (frames_.contains(frame.number)) frames_[frame.number] = frame;
    if (frame.number == last_) cpu_.RequestHalt();
  }

 private:
  machine::Cpu& cpu_;
  std::map<std::uint64_t, machine::Frame>& frames_;
  std::uint64_t last_;
};

std::uint32_t Pixel(const machine::Frame& frame, int x, int y) {
  return frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
}

TEST(VgaDemo, ShowsTextThenThePaletteGridThenTheScrollingPage) {
  machine::MachineConfig config;
  config.ultrasound = std::nullopt;
  machine::Machine pc(config);
  std::map<std::uint64_t, machine::Frame> frames{{100, {}}, {300, {}}, {600, {}}};
  KeepFrames sink(pc.cpu(), frames, kDemoFrames - 1);
  pc.vga().SetFrameSink(&sink);
  machine::Machine::RunResult result = pc.Run(RunVgaDemo);
  EXPECT_TRUE(result.halted);

  const machine::Frame& text = frames[100];
  ASSERT_EQ(text.width, 720);
  EXPECT_EQ(Pixel(text, 9 * 9 + 4, 3 * 16 + 8), 0x0000AAu) << "inside the blue box";
  const machine::Frame& grid = frames[300];
  ASSERT_EQ(grid.width, 640);
  EXPECT_EQ(Pixel(grid, 40 + 10, 10), 0x0000AAu) << "cell 1 of the palette grid: DAC entry 1";
  EXPECT_EQ(Pixel(grid, 5 * 40 + 10, 24 + 10), 0x454545u) << "cell 21: grey 11h of the ramp";
  const machine::Frame& page = frames[600];
  ASSERT_EQ(page.width, 640);
  EXPECT_EQ(page.height, 400);
}

}  // namespace
}  // namespace app
