// Recordings and PNG frames of the real program: formats, sizes, bit-exact lossless video, the
// farewell held at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/common/child_process.h"
#include "tests/app/run_program.h"

namespace app {
namespace {

using test::Fresh;
using test::Lines;
using test::Names;
using test::ReadAll;
using test::Result;
using test::RunProgram;
namespace fs = std::filesystem;

const std::string kData = PLONDERIJK_TEST_DATA_DIR;

bool HaveFfmpeg() {
  return FindOnPath("ffmpeg") && FindOnPath("ffprobe");
}

// The standard output of a shell command.
std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[1 << 16];
  for (std::size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    text.append(buffer, read);
  }
  pclose(pipe);
  return text;
}

// Every video frame of `file` (or of a numbered PNG sequence) as raw 8-bit RGB.
std::string DecodedRgb(const std::string& input) {
  return Output("ffmpeg -v error -nostdin " + input + " -map 0:v -f rawvideo -pix_fmt rgb24 -");
}

// ffprobe's value of one stream entry (width, sample_aspect_ratio, ...) of the video.
std::string VideoEntry(const fs::path& file, const std::string& entry) {
  std::string value = Output("ffprobe -v error -select_streams v:0 -show_entries stream=" + entry +
                             " -of csv=p=0 '" + file.string() + "'");
  return Lines(value).empty() ? "" : Lines(value).front();
}

// The width and height in a PNG's header.
std::pair<int, int> PngSize(const fs::path& file) {
  std::string bytes = ReadAll(file);
  auto word = [&](std::size_t at) {
    return static_cast<int>(static_cast<std::uint8_t>(bytes.at(at)) << 24 |
                            static_cast<std::uint8_t>(bytes.at(at + 1)) << 16 |
                            static_cast<std::uint8_t>(bytes.at(at + 2)) << 8 |
                            static_cast<std::uint8_t>(bytes.at(at + 3)));
  };
  return {word(16), word(20)};
}

// A name the refusals must not leave behind: nothing at all is made in the folder.
TEST(Capture, RefusedRecordingsLeaveNothing) {
  struct Refusal {
    std::vector<std::string> args;
    const char* message;
  };
  const std::vector<Refusal> refusals = {
      {{"--record", "show.avi"}, "--record show.avi: the name must end in .mp4, .mov, .mkv or"},
      {{"--record", "show"}, "the name must end in"},
      {{"--record", "show.mp4", "--lossless"}, "only .mkv holds"},
      {{"--record", "show.mov", "--lossless"}, "only .mkv holds"},
      {{"--record", "show.mkv", "--size", "1919x1080"}, "--size: 1919x1080 is not WIDTHxHEIGHT"},
      {{"--record", "show.mkv", "--scale", "0"}, "--scale: 0 is not a whole number from 1 to 8"},
      {{"--record", "show.mkv", "--fps", "60", "--fps-convert", "smear"},
       "--fps-convert: smear is not drop or blend"},
  };
  fs::path folder = Fresh("capture-refused");
  for (const Refusal& refusal : refusals) {
    std::vector<std::string> args = {"--data", kData};
    args.insert(args.end(), refusal.args.begin(), refusal.args.end());
    Result result = RunProgram(folder, args);
    EXPECT_EQ(result.exit_code, 2) << refusal.message;
    ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
    EXPECT_NE(result.err.find(refusal.message), std::string::npos) << result.err;
    EXPECT_TRUE(Names(folder).empty()) << refusal.message;
  }
}

// --lossless: the video's frames are the pixels --frames writes, frame for frame, in text mode
// (the banner) and in a graphics mode.
TEST(Capture, LosslessFramesAreTheFramesPixels) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg";
  for (double from : {0.5, 3.0}) {
    SCOPED_TRACE(from);
    fs::path folder = Fresh("capture-lossless");
    Result result = RunProgram(folder, {"--data", kData, "--from", std::to_string(from), "--to",
                                        std::to_string(from + 0.06), "--record", "show.mkv",
                                        "--lossless", "--frames", "frames"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(VideoEntry(folder / "show.mkv", "codec_name,pix_fmt"), "ffv1,bgr0");
    std::vector<std::string> pngs;
    for (const auto& entry : fs::directory_iterator(folder / "frames")) {
      pngs.push_back(entry.path().filename().string());
    }
    std::ranges::sort(pngs);
    ASSERT_GE(pngs.size(), 4u);
    std::string first = pngs.front().substr(6, 6);
    std::string frames = DecodedRgb("-start_number " + first + " -i '" +
                                    (folder / "frames").string() + "/frame-%06d.png'");
    std::string video = DecodedRgb("-i '" + (folder / "show.mkv").string() + "'");
    const std::size_t frame_bytes = 640 * 400 * 3;
    ASSERT_EQ(frames.size(), pngs.size() * frame_bytes);
    // The video's last frame stays until the sound ends: it may come twice.
    ASSERT_GE(video.size(), frames.size());
    EXPECT_TRUE(video.compare(0, frames.size(), frames) == 0);
    EXPECT_NE(frames.find_first_not_of('\0'), std::string::npos) << "a black picture proves little";
  }
}

// --size and --scale: square pixels (SAR 1:1) at the size asked for; at 16:9 the 4:3 picture
// sits between black bars.
TEST(Capture, SquarePixelsAtTheSizeAskedFor) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg";
  struct Case {
    std::vector<std::string> args;
    const char* file;
    const char* expected;
  };
  for (const Case& c :
       {Case{{"--size", "1920x1080"}, "wide.mp4", "h264,1920,1080,1:1,yuv420p"},
        Case{{"--scale", "1", "--chroma", "444"}, "small.mov", "h264,480,360,1:1,yuv444p"},
        Case{{}, "plain.mkv", "h264,640,400,5:6,yuv420p"}}) {
    fs::path folder = Fresh("capture-size");
    std::vector<std::string> args = {"--data", kData, "--from",   "3",
                                     "--to",   "3.1", "--record", c.file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result result = RunProgram(folder, args);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(VideoEntry(folder / c.file, "codec_name,width,height,sample_aspect_ratio,pix_fmt"),
              c.expected);
    if (std::string(c.file) == "wide.mp4") {
      // The first frame: the bars (240 columns each side) are black, the picture is not.
      std::string rgb = Output("ffmpeg -v error -nostdin -i '" + (folder / c.file).string() +
                               "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
      ASSERT_EQ(rgb.size(), 1920u * 1080 * 3);
      int brightest_bar = 0;
      for (int y = 0; y < 1080; y += 7) {
        for (int x : {0, 120, 236, 1683, 1919}) {
          for (int channel = 0; channel < 3; ++channel) {
            brightest_bar = std::max(
                brightest_bar,
                static_cast<int>(static_cast<std::uint8_t>(rgb[(y * 1920 + x) * 3 + channel])));
          }
        }
      }
      EXPECT_LE(brightest_bar, 3);
      EXPECT_NE(rgb.substr(1080 * 1920 / 2 * 3).find_first_not_of('\0'), std::string::npos);
    }
  }
}

// A video that runs to the show's end keeps the farewell for two seconds, with silence under
// it; one cut short by --to ends with its last frame.
TEST(Capture, TheFarewellStaysTwoSeconds) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg";
  fs::path folder = Fresh("capture-farewell");
  Result result =
      RunProgram(folder, {"--data", kData, "--from", "199.9", "--record", "end.mkv", "--lossless"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::string video = DecodedRgb("-i '" + (folder / "end.mkv").string() + "'");
  const std::size_t frame_bytes = 640 * 400 * 3;
  ASSERT_EQ(video.size() % frame_bytes, 0u);
  const std::size_t frames = video.size() / frame_bytes;
  std::size_t same_at_end = 1;
  while (same_at_end < frames &&
         video.compare((frames - same_at_end - 1) * frame_bytes, frame_bytes, video,
                       (frames - 1) * frame_bytes, frame_bytes) == 0) {
    ++same_at_end;
  }
  // Two seconds at 70.086 frames per second, after the farewell's own frames.
  EXPECT_GE(same_at_end, 141u);
  EXPECT_LE(same_at_end, 145u);
  EXPECT_LT(same_at_end, frames);
  // The sound lasts as long as the picture.
  const std::string last_packet = Lines(Output("ffprobe -v error -select_streams a:0 -show_entries "
                                               "packet=pts_time,duration_time -of csv=p=0 '" +
                                               (folder / "end.mkv").string() + "' | tail -n 1"))
                                      .at(0);
  const double sound_seconds =
      std::stod(last_packet) + std::stod(last_packet.substr(last_packet.find(',') + 1));
  EXPECT_NEAR(sound_seconds, static_cast<double>(frames) / 70.086, 0.1);

  Result cut = RunProgram(folder, {"--data", kData, "--from", "199.9", "--to", "200.0", "--record",
                                   "cut.mkv", "--lossless"});
  ASSERT_EQ(cut.exit_code, 0) << cut.err;
  EXPECT_LE(DecodedRgb("-i '" + (folder / "cut.mkv").string() + "'").size(), 9 * frame_bytes);
}

// Without a display the run records plonderijk.mp4, shaped by the video options given.
TEST(Capture, TheDefaultRecordingTakesTheVideoOptions) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg";
  fs::path folder = Fresh("capture-default");
  std::string command = "cd '" + folder.string() +
                        "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                        std::string(PLONDERIJK_EXE) + "' --data '" + kData +
                        "' --from 3 --to 4 --fps 60 --scale 1 >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(VideoEntry(folder / "plonderijk.mp4", "width,height,sample_aspect_ratio,r_frame_rate"),
            "480,360,1:1,60/1");
}

// --frames writes one size for every frame, text mode and graphics alike; --frames-raster
// native keeps each mode's own and 4:3 makes square pixels.
TEST(Capture, FramesHaveOneSize) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<int, int>> sizes;  // in text mode (0.5 s), in graphics (3 s)
  };
  for (const Case& c : {Case{{}, {{640, 400}, {640, 400}}},
                        Case{{"--frames-raster", "vga"}, {{640, 400}, {640, 400}}},
                        Case{{"--frames-raster", "native"}, {{720, 400}, {640, 400}}},
                        Case{{"--frames-raster", "4:3"}, {{640, 480}, {640, 480}}}}) {
    for (int mode = 0; mode < 2; ++mode) {
      fs::path folder = Fresh("capture-frames");
      std::string from = mode == 0 ? "0.5" : "3.0";
      std::vector<std::string> args = {"--data", kData,      "--from",   from,
                                       "--to",   from + "4", "--frames", "frames"};
      args.insert(args.end(), c.args.begin(), c.args.end());
      Result result = RunProgram(folder, args);
      ASSERT_EQ(result.exit_code, 0) << result.err;
      int count = 0;
      for (const auto& entry : fs::directory_iterator(folder / "frames")) {
        EXPECT_EQ(PngSize(entry.path()), c.sizes[mode]) << entry.path();
        ++count;
      }
      EXPECT_GT(count, 0);
    }
  }
}

}  // namespace
}  // namespace app
