// Nothing lost, nothing half-written: runs of the real program that are refused, fail or are
// stopped by a signal, and what they leave in their folder.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/common/child_process.h"
#include "app/frontend/machine_setup.h"
#include "machine/machine.h"
#include "tests/app/run_program.h"
#include "tests/module/mod_builder.h"

namespace app {
namespace {

using test::Fresh;
using test::Lines;
using test::Names;
using test::ReadAll;
using test::Result;
using test::RunningProgram;
using test::RunProgram;
using test_support::ModBuilder;
namespace fs = std::filesystem;

const std::string kEarlier = "an earlier output, to be kept";

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A few seconds of a tone and its octave.
ModBuilder ShortSong() {
  ModBuilder mod;
  mod.SetSample(1, {200, 0, 64, 0, 200});
  mod.Orders({0, 0}).Cell(0, 0, 0, 1, 428).Cell(0, 32, 1, 1, 214);
  return mod;
}

// A song far longer than any run that a test stops: speed 31, 128 positions (play stops it
// after an hour).
ModBuilder LongSong() {
  ModBuilder mod = ShortSong();
  mod.Orders(std::vector<std::uint8_t>(128, 0)).Cell(0, 0, 2, 0, 0, 0xF, 0x1F);
  return mod;
}

std::set<std::string> HiddenNames(const fs::path& folder) {
  std::set<std::string> hidden;
  for (const std::string& name : Names(folder)) {
    if (name.starts_with(".")) hidden.insert(name);
  }
  return hidden;
}

// A folder as a user has it: a module, something that is no module, an earlier output, and
// the show's music (the show runs with --data .).
fs::path UsersFolder(const std::string& name) {
  fs::path folder = Fresh(name);
  WriteFile(folder / "song.mod", ShortSong().Build());
  std::ofstream(folder / "notes.txt") << "shopping list";
  std::ofstream(folder / "old.wav") << kEarlier;
  fs::copy_file(fs::path(PLONDERIJK_TEST_DATA_DIR) / "zmr-plon.dat", folder / "zmr-plon.dat");
  return folder;
}

struct RefusedRun {
  const char* what;
  std::vector<std::string> args;
  int exit_code;
  const char* message;     // in the one line on standard error
  std::string setup = "";  // shell commands before the program (limits)
  bool needs_ffmpeg = false;
};

// Writes past 20 KB fail as on a full disk (EFBIG instead of ENOSPC); the signal that would
// announce it is ignored, as the program's own check is what is tested.
const std::string kTinyDisk = "trap '' XFSZ; ulimit -f 40;";

// Each run is refused or fails with one line and its exit code, and leaves the folder as it
// was: the earlier output intact, no temporary behind, nothing new.
TEST(Outputs, FailedRunsLeaveTheFolderAsItWas) {
  const std::vector<RefusedRun> runs = {
      {"play over its own module",
       {"play", "song.mod", "--wav", "song.mod"},
       2,
       "--wav song.mod would overwrite the module it plays"},
      {"play of a file that is no module",
       {"play", "notes.txt", "--wav", "old.wav"},
       1,
       "not a module"},
      {"the show over its own music",
       {"--data", ".", "--wav", "ZMR-PLON.DAT"},
       2,
       "--wav ZMR-PLON.DAT would overwrite the show's music"},
      {"two outputs, one name",
       {"--data", ".", "--wav", "x.mp4", "--record", "./x.mp4"},
       2,
       "--record and --wav both name"},
      {"too little DOS memory",
       {"--data", ".", "--dos-memory", "300", "--wav", "old.wav"},
       1,
       "--dos-memory 300 is too little"},
      {"timeline to a full device",
       {"--data", ".", "--timeline", "/dev/full", "--wav", "old.wav"},
       1,
       "cannot write /dev/full: No space left on device"},
      {"play to a full device",
       {"play", "song.mod", "--wav", "/dev/full"},
       1,
       "cannot write /dev/full: No space left on device"},
      {"play for 1e15 seconds",
       {"play", "song.mod", "--seconds", "1e15", "--wav", "old.wav"},
       2,
       "--seconds: 1e15 is not a number of seconds above 0 up to 86400"},
      {"play for nan seconds",
       {"play", "song.mod", "--seconds", "nan", "--wav", "old.wav"},
       2,
       "--seconds: nan is not"},
      {"the show to 1e12 seconds",
       {"--data", ".", "--to", "1e12", "--wav", "old.wav"},
       2,
       "--to: 1e12 is not"},
      {"the show from past its end",
       {"--data", ".", "--from", "80000", "--wav", "old.wav"},
       2,
       "--from 80000 is past the end of the show, which lasts"},
      {"a video into a missing folder",
       {"--data", ".", "--record", "missing/x.mp4"},
       1,
       "cannot write missing/x.mp4: the folder missing does not exist",
       "",
       true},
      {"FLAC into a missing folder",
       {"play", "song.mod", "--flac", "missing/x.flac"},
       1,
       "cannot write missing/x.flac: the folder missing does not exist"},
      {"WAV into a file taken for a folder",
       {"--data", ".", "--wav", "notes.txt/x.wav"},
       1,
       "notes.txt is not a folder"},
      {"frames into a file",
       {"--data", ".", "--frames", "old.wav"},
       1,
       "cannot write old.wav: it is not a folder"},
      {"the show's WAV on a full disk",
       {"--data", ".", "--wav", "old.wav"},
       1,
       "cannot write old.wav: File too large",
       kTinyDisk},
      {"play's WAV on a full disk",
       {"play", "song.mod", "--wav", "old.wav"},
       1,
       "cannot write old.wav: File too large",
       kTinyDisk},
      {"play's FLAC on a full disk",
       {"play", "song.mod", "--flac", "new.flac"},
       1,
       "ffmpeg could not write new.flac",
       kTinyDisk,
       true},
  };
  fs::path folder = UsersFolder("refused");
  const std::set<std::string> before = Names(folder);
  for (const RefusedRun& run : runs) {
    if (run.needs_ffmpeg && !FindOnPath("ffmpeg")) continue;
    Result result = RunProgram(folder, run.args, "", run.setup);
    EXPECT_EQ(result.exit_code, run.exit_code) << run.what << "\n" << result.err;
    std::vector<std::string> lines = Lines(result.err);
    // ffmpeg adds its own line about the file it could not write.
    std::string last = lines.empty() ? "" : lines.back();
    if (!run.needs_ffmpeg) {
      EXPECT_EQ(lines.size(), 1u) << run.what << "\n" << result.err;
    }
    EXPECT_NE(last.find(run.message), std::string::npos) << run.what << "\n" << result.err;
    EXPECT_EQ(Names(folder), before) << run.what;
    EXPECT_EQ(ReadAll(folder / "old.wav"), kEarlier) << run.what;
  }
}

// The show's own message for a program that does not fit, with a failing exit code, below the
// least memory it needs; the show itself from there to the top of the advertised range.
TEST(Outputs, EveryAdvertisedDosMemoryGivesDosOrTheShow) {
  const std::uint32_t needed_kb =
      machine::Machine(MakeMachineConfig(AppOptions{}, nullptr)).dos().ProgramNeedsKb();
  ASSERT_GT(needed_kb, 64u);
  ASSERT_LE(needed_kb, 640u);
  fs::path folder = Fresh("dos-memory");
  for (std::uint32_t kb : {64u, needed_kb - 1, needed_kb, 640u}) {
    Result result = RunProgram(folder, {"--no-card", "--dos-memory", std::to_string(kb)});
    bool fits = kb >= needed_kb;
    EXPECT_EQ(result.exit_code, fits ? 0 : 1) << kb << " KB\n" << result.err;
    EXPECT_EQ(result.out.starts_with("Program too big to fit in memory"), !fits) << kb << " KB";
    EXPECT_EQ(result.out.find("╔═─·") != std::string::npos, fits) << kb << " KB";
  }
}

// A module whose samples need more than the card has is refused by the load: the show prints
// its memory box; play names both amounts.
TEST(Outputs, SamplesThatDoNotFitTheCardAreRefused) {
  fs::path folder = Fresh("card-memory");
  ModBuilder show_music = ShortSong();
  show_music.SetSample(2, {65535}).SetSample(3, {65535}).SetSample(4, {10000});  // 276 KB
  WriteFile(folder / "zmr-plon.dat", show_music.Build());
  Result show = RunProgram(folder, {"--data", ".", "--card-memory", "256", "--wav", "a.wav"});
  EXPECT_EQ(show.exit_code, 0) << show.err;
  EXPECT_NE(show.out.find("Als je tenminste 512k op je gus zou hebben !"), std::string::npos)
      << show.out;

  ModBuilder big;
  for (int sample = 1; sample <= 31; ++sample) big.SetSample(sample, {65535});
  WriteFile(folder / "big.mod", big.Build());
  Result play = RunProgram(folder, {"play", "big.mod", "--wav", "big.wav"});
  EXPECT_EQ(play.exit_code, 1);
  EXPECT_NE(play.err.find("its samples need 3968 KB of card memory; the card has 1024 KB"),
            std::string::npos)
      << play.err;
  EXPECT_FALSE(fs::exists(folder / "big.wav"));
}

TEST(Outputs, PlaysHeaderCountsAllTwoHundredFiftySixPatterns) {
  fs::path folder = Fresh("pattern-255");
  ModBuilder mod = ShortSong();
  mod.Orders({0, 255}).Cell(255, 0, 0, 1, 320);
  WriteFile(folder / "wide.mod", mod.Build());
  Result result = RunProgram(folder, {"play", "wide.mod", "--wav", "wide.wav"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("(4 channels, 2 positions, 256 patterns, 1 samples)"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("end of the song"), std::string::npos) << result.out;
}

// Waits until the run has written sound to the temporary beside `name`, or has ended.
void AwaitSound(const fs::path& folder, const std::string& name, RunningProgram& program) {
  std::string prefix = "." + fs::path(name).stem().string() + ".partial-";
  while (program.Running()) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::string file = entry.path().filename().string();
      std::error_code ignored;
      if (file.starts_with(prefix) && file.ends_with(".wav") &&
          fs::file_size(entry.path(), ignored) > 44) {
        return;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "the run ended before it wrote any sound";
}

// A WAV whose header describes all of its data.
void ExpectCompleteWav(const fs::path& path) {
  std::string bytes = ReadAll(path);
  ASSERT_GT(bytes.size(), 44u) << path;
  auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(std::uint8_t(bytes[at])); };
  std::uint32_t data_bytes = byte(40) | byte(41) << 8 | byte(42) << 16 | byte(43) << 24;
  EXPECT_EQ(data_bytes, bytes.size() - 44) << path;
}

// A signal ends the run at its next step: the outputs so far are completed and put in place,
// the exit code is the shell's 128 + the signal, and nothing temporary is left.
TEST(Outputs, SignalsCompleteTheOutputsSoFar) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    fs::path folder = UsersFolder("signal-" + std::to_string(signal));
    RunningProgram show(folder, {"--data", ".", "--wav", "old.wav"});
    AwaitSound(folder, "old.wav", show);
    show.SignalGroup(signal);
    Result result = show.Wait();
    EXPECT_EQ(result.exit_code, 128 + signal) << result.err;
    EXPECT_NE(result.err.find("interrupted; the outputs hold the show so far"), std::string::npos)
        << result.err;
    ExpectCompleteWav(folder / "old.wav");
    EXPECT_EQ(HiddenNames(folder), std::set<std::string>{}) << signal;
  }
}

// A second signal (another one, which cannot merge with the first while pending) gives the
// outputs up: the earlier file stays as it was.
TEST(Outputs, ASecondSignalGivesTheOutputsUp) {
  fs::path folder = UsersFolder("second-signal");
  RunningProgram show(folder, {"--data", ".", "--wav", "old.wav"});
  AwaitSound(folder, "old.wav", show);
  show.SignalGroup(SIGINT);
  show.SignalGroup(SIGTERM);
  Result result = show.Wait();
  // Both were pending: either may come first.
  EXPECT_TRUE(result.exit_code == 128 + SIGINT || result.exit_code == 128 + SIGTERM)
      << result.exit_code << "\n"
      << result.err;
  EXPECT_NE(result.err.find("interrupted again; nothing written"), std::string::npos) << result.err;
  EXPECT_EQ(ReadAll(folder / "old.wav"), kEarlier);
  EXPECT_EQ(HiddenNames(folder), std::set<std::string>{});
}

// play's copy of the module lives in a temporary folder, which goes as well.
TEST(Outputs, PlayStoppedBySigtermCompletesItsFilesAndRemovesItsFolder) {
  fs::path folder = Fresh("play-sigterm");
  fs::create_directories(folder / "tmp");
  WriteFile(folder / "long.mod", LongSong().Build());
  RunningProgram play(folder, {"play", "long.mod", "--wav", "long.wav", "--rows", "rows.txt"},
                      "TMPDIR=" + (folder / "tmp").string());
  AwaitSound(folder, "long.wav", play);
  play.SignalGroup(SIGTERM);
  Result result = play.Wait();
  EXPECT_EQ(result.exit_code, 128 + SIGTERM) << result.err;
  ExpectCompleteWav(folder / "long.wav");
  EXPECT_FALSE(Lines(ReadAll(folder / "rows.txt")).empty());
  EXPECT_TRUE(fs::is_empty(folder / "tmp"));
  EXPECT_EQ(HiddenNames(folder), std::set<std::string>{});
}

// Ctrl+C at a terminal goes to the whole foreground process group; the ffmpeg encoders are in
// groups of their own, so the video of the show so far is made all the same.
TEST(Outputs, CtrlCAtTheTerminalStillGivesTheVideo) {
  if (!FindOnPath("ffmpeg") || !FindOnPath("ffprobe")) GTEST_SKIP() << "no ffmpeg";
  fs::path folder = UsersFolder("ctrl-c-video");
  RunningProgram show(folder, {"--data", ".", "--record", "show.mp4", "--wav", "show.wav"});
  AwaitSound(folder, "show.wav", show);
  show.SignalGroup(SIGINT);
  Result result = show.Wait();
  EXPECT_EQ(result.exit_code, 130) << result.err;
  EXPECT_NE(result.err.find("wrote show.mp4"), std::string::npos) << result.err;
  std::string command = "ffprobe -v error -show_entries format=duration -of csv=p=0 '" +
                        (folder / "show.mp4").string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[64] = {};
  std::size_t read = fread(buffer, 1, sizeof buffer - 1, pipe);
  pclose(pipe);
  EXPECT_GT(std::atof(std::string(buffer, read).c_str()), 0.0) << buffer;
  EXPECT_EQ(HiddenNames(folder), std::set<std::string>{});
}

}  // namespace
}  // namespace app
