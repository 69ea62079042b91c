// plonderijk-frames: runs a small VGA demo program on the software PC, without a display,
// and writes chosen frames as PNG files.
#include <fmt/core.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/headless_runner/demo_program.h"
#include "app/headless_runner/frame_selection.h"
#include "app/png/png_writer.h"
#include "machine/machine.h"

namespace {

// Writes the selected frames as they come and stops the machine after the last one.
class PngFrameWriter : public machine::FrameSink {
 public:
  PngFrameWriter(machine::Cpu& cpu, const app::FrameSelection& selection,
                 std::filesystem::path folder, std::uint64_t last_frame)
      : cpu_(cpu), selection_(selection), folder_(std::move(folder)), last_frame_(last_frame) {}

  void OnFrame(const machine::Frame& frame) override {
    if (error_ || frame.number > last_frame_) return;
    if (selection_.Contains(frame.number)) Write(frame);
    if (frame.number == last_frame_) cpu_.RequestHalt();
  }

  void Write(const machine::Frame& frame) {
    std::filesystem::path path = folder_ / fmt::format("frame-{:06}.png", frame.number);
    if (auto written = app::WriteFramePng(path, frame); !written) {
      error_ = written.error();
      cpu_.RequestHalt();
      return;
    }
    ++written_;
    first_path_ = first_path_.empty() ? path.string() : first_path_;
    last_path_ = path.string();
  }

  const std::optional<std::string>& error() const { return error_; }
  int written() const { return written_; }
  const std::string& first_path() const { return first_path_; }
  const std::string& last_path() const { return last_path_; }

 private:
  machine::Cpu& cpu_;
  const app::FrameSelection& selection_;
  std::filesystem::path folder_;
  std::uint64_t last_frame_;
  std::optional<std::string> error_;
  int written_ = 0;
  std::string first_path_, last_path_;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{
      "Runs a small demo program on plonderijk's software PC (text mode, the 256-colour palette, a "
      "palette fade, an unchained page scrolled pixel by pixel) without a display, and writes "
      "chosen "
      "frames as PNG files. Frames are counted from 0 at power-on, 70 a second.",
      "plonderijk-frames"};
  std::string frames_text;
  std::filesystem::path folder = "frames";
  std::optional<std::uint64_t> length;
  cli.add_option(
      "--frames", frames_text,
      "Frames to write: numbers and ranges with an optional step, e.g. 0,100-120,200-600/50 "
      "(default: one a second)");
  cli.add_option("--out", folder, "Folder for the PNG files, created if missing")
      ->capture_default_str();
  cli.add_option("--length", length,
                 fmt::format("Frames to run (default: the demo's {})", app::kDemoFrames))
      ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{10'000'000}));
  CLI11_PARSE(cli, argc, argv);

  std::uint64_t frames_to_run = length.value_or(app::kDemoFrames);
  app::FrameSelection selection = app::FrameSelection::Every(70, frames_to_run);
  if (!frames_text.empty()) {
    auto parsed = app::FrameSelection::Parse(frames_text);
    if (!parsed) {
      fmt::print(stderr, "plonderijk-frames: --frames: {}\n", parsed.error());
      return 2;
    }
    selection = *parsed;
    if (!length) {
      frames_to_run = std::max(frames_to_run, selection.Last() + 1);
    } else if (selection.Last() >= frames_to_run) {
      fmt::print(stderr, "plonderijk-frames: frame {} lies beyond the {} frames of --length\n",
                 selection.Last(), frames_to_run);
      return 2;
    }
  }

  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    fmt::print(stderr, "plonderijk-frames: cannot create the folder {}: {}\n", folder.string(),
               error.message());
    return 1;
  }

  machine::MachineConfig config;
  config.ultrasound = std::nullopt;  // the demo makes no sound
  config.ultrasnd_variable = std::nullopt;
  machine::Machine pc(config);
  PngFrameWriter writer(pc.cpu(), selection, folder, frames_to_run - 1);
  if (selection.Contains(0)) {
    // Frame 0 began at power-on, before anyone listened: the same picture, scanned out now.
    machine::Frame frame;
    pc.vga().ScanOut(frame);
    writer.Write(frame);
  }
  pc.vga().SetFrameSink(&writer);
  if (frames_to_run > 1 && !writer.error()) pc.Run(app::RunVgaDemo);

  if (writer.error()) {
    fmt::print(stderr, "plonderijk-frames: {}\n", *writer.error());
    return 1;
  }
  if (writer.written() == 0) {
    fmt::print("Ran {} frames; none of them was selected.\n", frames_to_run);
  } else if (writer.written() == 1) {
    fmt::print("Wrote 1 frame: {}\n", writer.first_path());
  } else {
    fmt::print("Wrote {} frames to {} ({} ... {})\n", writer.written(), folder.string(),
               writer.first_path(), writer.last_path());
  }
  return 0;
}
