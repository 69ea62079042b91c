// Screenshots: the frame the window is given, as the very PNG --frames writes for it, under a
// name that never replaces a file.
#include "app/frontend/screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/frontend/live_presenter.h"
#include "app/frontend/png_frames_output.h"
#include "app/frontend/show_runner.h"
#include "app/png/png_writer.h"
#include "machine/machine.h"
#include "show/driver/show_program.h"

namespace app {
namespace {

namespace fs = std::filesystem;

fs::path Fresh(const std::string& name) {
  fs::path folder = fs::temp_directory_path() / ("plonderijk-screenshot-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// In the window's place: keeps every frame the live show would be given.
class KeepingPresenter : public LivePresenter {
 public:
  LiveInput OnFrame(const machine::Frame& frame, std::span<const machine::AudioBlock>) override {
    frames.push_back(frame);
    return {};
  }
  void Finish(bool) override {}
  std::vector<machine::Frame> frames;
};

std::vector<machine::Frame> LiveFrames(double from_seconds, double to_seconds) {
  machine::MachineConfig config;
  config.data_dir = PLONDERIJK_TEST_DATA_DIR;
  machine::Machine machine(config);
  show::ShowProgram program(machine.cpu());
  RunBounds bounds;
  bounds.from = static_cast<machine::Picoseconds>(from_seconds * 1e12);
  bounds.to = static_cast<machine::Picoseconds>(to_seconds * 1e12);
  ShowRunner runner(machine, bounds);
  KeepingPresenter live;
  runner.SetLive(&live);
  runner.Run([&program](machine::Cpu&, machine::Registers& start) { program.Main(start); });
  return live.frames;
}

// The program itself writes --frames; the screenshot of each frame the window would show is
// the same file, byte for byte: in text mode (720 wide) and in a graphics mode (640 wide).
TEST(Screenshot, TheSameBytesAsTheFramesOutput) {
  for (double from : {0.5, 3.0}) {
    SCOPED_TRACE(from);
    std::string to = std::to_string(from + 0.03);
    fs::path frames = Fresh("frames");
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(PLONDERIJK_EXE) +
                          "' --data '" + PLONDERIJK_TEST_DATA_DIR + "' --frames '" +
                          frames.string() + "' --from " + std::to_string(from) + " --to " + to +
                          " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    fs::path shots = Fresh("shots");
    std::vector<machine::Frame> live = LiveFrames(from, from + 0.03);
    ASSERT_EQ(live.size(), 2u);
    for (const machine::Frame& frame : live) {
      auto written = SaveScreenshot(frame, shots);
      ASSERT_TRUE(written.has_value()) << written.error();
      EXPECT_EQ(written->filename().string(),
                "plonderijk-frame-" + PngFramesOutput::FileName(frame.number).substr(6));
      std::string expected = ReadAll(frames / PngFramesOutput::FileName(frame.number));
      ASSERT_FALSE(expected.empty()) << "no --frames file for frame " << frame.number;
      EXPECT_TRUE(ReadAll(*written) == expected) << written->string();
    }
    EXPECT_EQ(live.front().width, from < 1 ? 720 : 640);
  }
}

machine::Frame RedBlue() {
  machine::Frame frame;
  frame.width = 2;
  frame.height = 1;
  frame.pixels = {0xFF0000, 0x0000FF};
  frame.number = 4321;
  return frame;
}

// At the window's size: the picture scaled in solid blocks, the size in the name.
TEST(Screenshot, AtTheWindowsSize) {
  fs::path shots = Fresh("scaled");
  auto written = SaveScreenshot(RedBlue(), shots, PictureSize{4, 3});
  ASSERT_TRUE(written.has_value()) << written.error();
  EXPECT_EQ(written->filename(), "plonderijk-frame-004321-4x3.png");
  const std::vector<std::uint32_t> blocks = {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF,
                                             0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF,
                                             0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF};
  auto expected = EncodePng(4, 3, blocks);
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(ReadAll(*written), std::string(expected->begin(), expected->end()));
}

// A second screenshot of the same frame, or a file already there under the name, gets the next
// free name; the file that was there is left as it was. Nothing is left behind on a failure.
TEST(Screenshot, NeverReplacesAFile) {
  fs::path shots = Fresh("names");
  std::ofstream(shots / "plonderijk-frame-004321.png") << "a picture of the user's";
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    auto written = SaveScreenshot(RedBlue(), shots);
    ASSERT_TRUE(written.has_value()) << written.error();
    names.push_back(written->filename().string());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"plonderijk-frame-004321-2.png",
                                             "plonderijk-frame-004321-3.png",
                                             "plonderijk-frame-004321-4.png"}));
  EXPECT_EQ(ReadAll(shots / "plonderijk-frame-004321.png"), "a picture of the user's");
  EXPECT_EQ(std::distance(fs::directory_iterator(shots), fs::directory_iterator()), 4);

  auto refused = SaveScreenshot(RedBlue(), shots / "no such folder");
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().find("no such folder"), std::string::npos) << refused.error();
  EXPECT_FALSE(fs::exists(shots / "no such folder"));
}

}  // namespace
}  // namespace app
