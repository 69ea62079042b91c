// The program as a person runs it: a separate process without a display, its standard output,
// standard error, exit code and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/common/child_process.h"
#include "show/driver/show_sequence.h"
#include "tests/app/run_program.h"
#include "tests/module/mod_builder.h"
#include "tests/player/play/loud_song.h"

namespace app {
namespace {

using test::Fresh;
using test::Lines;
using test::ReadAll;
using test::Result;
using test::RunningProgram;
using test::RunProgram;
using test_support::LoudSong;
using test_support::ModBuilder;
namespace fs = std::filesystem;

void WriteModule(const fs::path& path, const ModBuilder& mod) {
  std::vector<std::uint8_t> bytes = mod.Build();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A little-endian 32-bit field of a file's bytes.
std::uint32_t Field32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= std::uint32_t{std::uint8_t(bytes[at + i])} << (8 * i);
  return value;
}

const std::string kNoCardBox =
    "╔═─·\n"
    "│ Quarnelvist Presenteert: Plonderijk, Zembrovaldine  \n"
    "·       Als je tenminste een gus zou hebben !        ·\n"
    "    Want dit is dus zo'n No Gus, No Demo - Demo :)   │\n"
    "                                                  ·─═╝\n";
const std::string kBannerAndMemoryBox =
    "╔═─·\n"
    "│ Quarnelvist Presenteert: Plonderijk, Zembrovaldine ·\n"
    "· = Hey! Een Gravis Ultieme Geluidskaart gevonden! = │\n"
    "                                                  ·─═╝\n"
    "╔═─·\n"
    "│ Quarnelvist Presenteert: Plonderijk, Zembrovaldine  \n"
    "·    Als je tenminste 512k op je gus zou hebben !        ·\n"
    "                                                  ·─═╝\n";

TEST(Program, NoCardPrintsExactlyTheNoCardBox) {
  fs::path folder = Fresh("no-card");
  Result result = RunProgram(folder, {"--no-card", "--data", PLONDERIJK_TEST_DATA_DIR});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, kNoCardBox);
  EXPECT_EQ(result.err.find("zmr-plon.dat"), std::string::npos);
}

// The show cannot tell a missing file from too little card memory; the front end adds one
// line that names the file.
TEST(Program, MissingDataFileGetsTheMemoryBoxAndOneLine) {
  fs::path folder = Fresh("no-data");
  Result result = RunProgram(folder, {"--wav", "sound.wav"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, kBannerAndMemoryBox);
  std::vector<std::string> mentions;
  for (const std::string& line : Lines(result.err)) {
    if (line.find("zmr-plon.dat") != std::string::npos) mentions.push_back(line);
  }
  ASSERT_EQ(mentions.size(), 1u) << result.err;
  EXPECT_NE(mentions[0].find("--data"), std::string::npos);
}

TEST(Program, TimelineListsTheStepsInTheTablesOrder) {
  fs::path folder = Fresh("timeline");
  Result result = RunProgram(folder, {"--data", PLONDERIJK_TEST_DATA_DIR, "--timeline",
                                      "timeline.jsonl", "--wav", "sound.wav"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(result.out.ends_with("Getting Sick And Tired Of Feeling Sick And Tired\n"));
  std::vector<std::string> lines = Lines(ReadAll(folder / "timeline.jsonl"));
  std::span<const show::ShowStep> sequence = show::ShowSequence();
  ASSERT_EQ(lines.size(), sequence.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string head = "{\"step\":" + std::to_string(sequence[i].number) + ",\"name\":\"" +
                       std::string(sequence[i].name) + "\",\"begin\":{\"frame\":";
    EXPECT_TRUE(lines[i].starts_with(head)) << lines[i];
    EXPECT_NE(lines[i].find("\"end\":{\"frame\":"), std::string::npos);
    EXPECT_NE(lines[i].find("\"sync_ticks\":"), std::string::npos);
  }
  // The six title cards and the credits, at their steps in the show.
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    if (line.find("\"title card ") != std::string::npos ||
        line.find("\"credits") != std::string::npos)
      words.push_back(line.substr(0, line.find(",\"begin\"")));
  }
  EXPECT_EQ(words, (std::vector<std::string>{
                       "{\"step\":3,\"name\":\"title card 0\"",
                       "{\"step\":5,\"name\":\"title card 1\"",
                       "{\"step\":7,\"name\":\"title card 2\"",
                       "{\"step\":9,\"name\":\"title card 3\"",
                       "{\"step\":12,\"name\":\"title card 4\"",
                       "{\"step\":14,\"name\":\"title card 5\"",
                       "{\"step\":15,\"name\":\"credits and music fade-out\"",
                   }));
}

// A number of a timeline line: `key` inside its "begin" or "end" object.
double TimelineValue(const std::string& line, const std::string& moment, const std::string& key) {
  const std::size_t at = line.find("\"" + key + "\":", line.find("\"" + moment + "\":{"));
  return std::stod(line.substr(at + key.size() + 3));
}

// Escape during the credits ends their scroll: the fade follows at once, and the show still
// stops the music, shows the logo outro, returns to text mode and says farewell.
TEST(Program, EscapeDuringTheCreditsEndsThemEarly) {
  // Well inside the credits whatever the parts before them take: 20 s after their expected
  // start, of some 50 s.
  double credits_start = 63.0 / 70.0;
  for (const show::ShowStep& step : show::ShowSequence())
    if (step.number < 15) credits_start += step.expected_seconds;
  const double escape = credits_start + 20;
  fs::path folder = Fresh("escape");
  Result result =
      RunProgram(folder, {"--data", PLONDERIJK_TEST_DATA_DIR, "--escape-at", std::to_string(escape),
                          "--timeline", "timeline.jsonl", "--wav", "sound.wav"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(result.out.ends_with("Getting Sick And Tired Of Feeling Sick And Tired\n"));
  std::vector<std::string> lines = Lines(ReadAll(folder / "timeline.jsonl"));
  auto credits = std::ranges::find_if(
      lines, [](const std::string& line) { return line.starts_with("{\"step\":15,"); });
  ASSERT_NE(credits, lines.end());
  const double begin = TimelineValue(*credits, "begin", "time_s");
  const double end = TimelineValue(*credits, "end", "time_s");
  EXPECT_LT(begin, escape);
  // The pass under way reads the key (two frames), then 64 frames of fade.
  EXPECT_GT(end, escape + 64 / 70.1);
  EXPECT_LT(end, escape + 68 / 70.0);
  std::vector<int> after;
  for (auto line = credits + 1; line != lines.end(); ++line)
    after.push_back(std::stoi(line->substr(std::string("{\"step\":").size())));
  EXPECT_EQ(after, (std::vector<int>{16, 17, 18, 19}));
}

// Two renders of the same stretch give the same bytes: sound and every frame.
TEST(Program, OfflineRendersAreIdentical) {
  std::vector<fs::path> folders = {Fresh("same-a"), Fresh("same-b")};
  for (const fs::path& folder : folders) {
    Result result = RunProgram(folder, {"--data", PLONDERIJK_TEST_DATA_DIR, "--from", "3", "--to",
                                        "4", "--wav", "sound.wav", "--frames", "frames"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
  }
  std::string sound = ReadAll(folders[0] / "sound.wav");
  EXPECT_GT(sound.size(), 44u + 4 * 44100 * 95 / 100);
  EXPECT_EQ(sound, ReadAll(folders[1] / "sound.wav"));
  std::vector<fs::path> frames;
  for (const auto& entry : fs::directory_iterator(folders[0] / "frames"))
    frames.push_back(entry.path());
  EXPECT_NEAR(static_cast<double>(frames.size()), 70.086, 1.0);
  for (const fs::path& frame : frames) {
    EXPECT_EQ(ReadAll(frame), ReadAll(folders[1] / "frames" / frame.filename())) << frame;
  }
}

TEST(Program, RecordsAVideoAt43) {
  if (!FindOnPath("ffmpeg") || !FindOnPath("ffprobe")) GTEST_SKIP() << "no ffmpeg";
  fs::path folder = Fresh("record");
  Result result = RunProgram(folder, {"--data", PLONDERIJK_TEST_DATA_DIR, "--from", "2", "--to",
                                      "4", "--record", "show.mp4"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::string probe_command =
      "ffprobe -v error -show_entries stream=codec_name,width,height,display_aspect_ratio "
      "-of csv=p=0 '" +
      (folder / "show.mp4").string() + "'";
  FILE* probe = popen(probe_command.c_str(), "r");
  char buffer[4096];
  std::string streams(buffer, fread(buffer, 1, sizeof buffer, probe));
  pclose(probe);
  EXPECT_NE(streams.find("h264,640,400,4:3"), std::string::npos) << streams;
  EXPECT_NE(streams.find("aac"), std::string::npos) << streams;
  // Nothing of the work is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
}

TEST(Program, WithoutADisplayRecordsPlonderijkMp4) {
  if (!FindOnPath("ffmpeg")) GTEST_SKIP() << "no ffmpeg";
  fs::path folder = Fresh("default");
  Result result = RunProgram(folder, {"--data", PLONDERIJK_TEST_DATA_DIR, "--to", "1"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(fs::exists(folder / "plonderijk.mp4"));
  EXPECT_NE(result.err.find("plonderijk.mp4"), std::string::npos);
}

// Without ffmpeg a video cannot be made: say so, name what works without it, write nothing.
TEST(Program, WithoutFfmpegSaysSoAndSuggestsTheOthers) {
  fs::path folder = Fresh("no-ffmpeg");
  Result result =
      RunProgram(folder, {"--data", PLONDERIJK_TEST_DATA_DIR, "--to", "1"}, "PATH=/nonexistent");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("ffmpeg"), std::string::npos);
  EXPECT_NE(result.err.find("--frames"), std::string::npos);
  EXPECT_NE(result.err.find("--wav"), std::string::npos);
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(fs::exists(folder / "plonderijk.mp4"));
}

TEST(Program, VersionIsOneLineForBothCommands) {
  fs::path folder = Fresh("version");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--version"}, {"play", "--version"}}) {
    Result result = RunProgram(folder, args);
    EXPECT_EQ(result.exit_code, 0) << args.size();
    EXPECT_TRUE(std::regex_match(result.out, std::regex("plonderijk [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << result.out;
    EXPECT_EQ(result.err, "");
  }
}

// The card's output clips: one warning names a level, lower than the one played, at which
// nothing clips.
TEST(Program, PlayWarnsOfClippingWithALevelThatDoesNot) {
  fs::path folder = Fresh("play-clipping");
  WriteModule(folder / "loud.mod", LoudSong());
  Result loud = RunProgram(folder, {"play", "loud.mod", "--wav", "loud.wav"});
  ASSERT_EQ(loud.exit_code, 0) << loud.err;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(
      loud.err, match,
      std::regex("warning: the card's output clipped on [0-9.]+% of the samples .*--volume "
                 "([0-9]+) clips nothing\n")))
      << loud.err;
  EXPECT_EQ(Lines(loud.err).size(), 1u) << loud.err;
  const std::string level = match[1];
  Result clean = RunProgram(folder, {"play", "loud.mod", "--wav", "clean.wav", "--volume", level});
  ASSERT_EQ(clean.exit_code, 0) << clean.err;
  EXPECT_EQ(clean.err, "");
  EXPECT_LT(std::stoi(level), 64);
}

// Ctrl+C ends play with 130 and a complete WAV: a file, or standard output redirected to one.
TEST(Program, PlayStoppedByCtrlCLeavesACompleteWav) {
  ModBuilder long_song = LoudSong();
  long_song.Orders(std::vector<std::uint8_t>(128, 0)).Cell(0, 1, 0, 0, 0, 0xF, 0x1F);
  for (bool to_standard_output : {false, true}) {
    fs::path folder = Fresh(to_standard_output ? "play-ctrl-c-stdout" : "play-ctrl-c");
    WriteModule(folder / "long.mod", long_song);
    fs::path wav = to_standard_output ? folder / "out.txt" : folder / "long.wav";
    RunningProgram play(folder, {"play", "long.mod", "--wav", to_standard_output ? "-" : "long.wav",
                                 "--volume", "16"});
    // Until sound is written: the file itself, or the temporary beside it.
    for (bool written = false; !written && play.Running();) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        std::error_code ignored;
        bool sound = to_standard_output ? name == "out.txt" : name.starts_with(".long.partial-");
        written = written || (sound && fs::file_size(entry.path(), ignored) > 44 + 4096);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(play.Running()) << "the song ended before it was stopped";
    play.SignalGroup(SIGINT);
    Result result = play.Wait();
    EXPECT_EQ(result.exit_code, 130) << result.err;
    std::string bytes = to_standard_output ? result.out : test::ReadAll(wav);
    ASSERT_GT(bytes.size(), 44u + 4096);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(Field32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(Field32(bytes, 40), bytes.size() - 44);
    EXPECT_EQ((bytes.size() - 44) % 4, 0u);
  }
}

}  // namespace
}  // namespace app
