/*
 * Tests the command line: RunPlonderijk for refused options, help and the terminal check, and
 * AddOptions with MakeMachineConfig and CardFromUltrasnd for how option values reach the machine's
 * configuration. A refused run must exit with code 2 and write exactly one line to standard error,
 * prefixed with the command, before anything runs. Range tests parse straight into AppOptions to
 * show that both ends of each range are accepted.
 */
#include "app/frontend/options.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frontend/app_main.h"
#include "app/frontend/machine_setup.h"

namespace app {
namespace {

// The program name goes in as argv[0]. The argv pointers refer to the strings in `args`, which
// outlive the call.
int RunWith(std::vector<std::string> args) {
  args.insert(args.begin(), "plonderijk");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  return RunPlonderijk(static_cast<int>(argv.size()), argv.data());
}

// Bad options end with one line that names the problem and points to --help, and exit code
// 2, before anything runs. Numbers are decimal, finite and in the advertised range.
TEST(Options, BadOptionsExitWithTwoAndOneLine) {
  // The show's music, used as the module for the play cases.
  const std::string module = std::string(PLONDERIJK_TEST_DATA_DIR) + "/zmr-plon.dat";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--bogus"},
           {"--card-memory", "300"},
           {"--card-memory", "512.0"},
           {"--dos-memory", "32"},
           {"--dos-memory", "700"},
           {"--dos-memory", "0x200"},
           {"--from", "5", "--to", "2"},
           {"--from", "nan"},
           {"--from", "-1"},
           {"--to", "0"},
           {"--to", "inf"},
           {"--to", "1e12"},
           {"--to", "0x10"},
           {"--fps", "0"},
           {"--fps", "nan"},
           {"--fps", "241"},
           {"--record", "show.avi"},
           {"--record", "show"},
           {"--record", "show.mp4", "--lossless"},
           {"--record", "show.webm", "--lossless"},
           {"--record", "show.mkv", "--lossless", "--chroma", "444"},
           {"--record", "show.mp4", "--chroma", "422"},
           {"--record", "show.mp4", "--size", "1921x1080"},
           {"--record", "show.mp4", "--size", "1920x1081"},
           {"--record", "show.mp4", "--size", "1920"},
           {"--record", "show.mp4", "--size", "158x120"},
           {"--record", "show.mp4", "--size", "7682x4320"},
           {"--record", "show.mp4", "--size", "0x0"},
           {"--record", "show.mp4", "--scale", "0"},
           {"--record", "show.mp4", "--scale", "9"},
           {"--record", "show.mp4", "--scale", "2", "--size", "640x480"},
           {"--record", "show.mp4", "--fps", "60", "--fps-convert", "mix"},
           {"--record", "show.mp4", "--fps-convert", "blend"},
           {"--wav", "x.wav", "--scale", "3"},
           {"--lossless"},  // the default recording, plonderijk.mp4, cannot be lossless
           {"--frames", "f", "--fps", "60"},
           {"--frames-raster", "native"},
           {"--frames", "f", "--frames-raster", "720x400"},
           {"--escape-at", "-1"},
           {"--escape-at", "1e300"},
           {"--data", "/nonexistent/folder"},
           {"--ultrasnd", std::string(200, '2')},
           {"--wav"},
           {"extra"},
           {"play", module, "--seconds", "0"},
           {"play", module, "--seconds", "nan"},
           {"play", module, "--seconds", "1e15"},
           {"play", module, "--rate", "7999"},
           {"play", module, "--rate", "44100.5"},
           {"play", module, "--wav", "a.wav", "--flac", "a.flac"},
           {"play", module, "--volume", "65"},
           {"play", module, "--volume", "-1"},
           {"play", module, "--volume", "32.5"},
           {"play", module, "--loop", "0"},
           {"play", module, "--loop", "1001"},
           {"play", module, "--start", "-1"},
           {"play", module, "--start", "128"},
           {"play", module, "--start", "38", "--wav", "/dev/null"},  // the song has 38 positions
           {"play"},
       }) {
    // Standard error is captured so that the form of the message can be checked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunWith(args), 2) << args[0] << " " << args.back();
    std::string err = testing::internal::GetCapturedStderr();
    // Messages from the play subcommand carry its name in the prefix.
    std::string command = args[0] == "play" ? "plonderijk play: " : "plonderijk: ";
    EXPECT_TRUE(err.starts_with(command)) << err;
    // Every refusal ends by pointing to --help.
    EXPECT_TRUE(err.ends_with("--help)\n")) << err;
    // Exactly one newline means the whole message is a single line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

// The ends of every advertised range are taken, as decimal numbers (a leading zero is not
// octal).
TEST(Options, RangesAreTakenToTheirEnds) {
  AppOptions options;
  CLI::App cli;
  AddOptions(cli, options);
  // Read in reverse order, this is --from 0 --to 86400 --fps 240 --card-memory 256 --dos-memory
  // 0640. The leading zero in 0640 still gives 640, not an octal value.
  cli.parse(std::vector<std::string>{"0640", "--dos-memory", "256", "--card-memory", "240", "--fps",
                                     "86400", "--to", "0", "--from"});
  EXPECT_EQ(options.dos_memory_kb, 640u);
  EXPECT_EQ(options.card_memory_kb, 256u);
  EXPECT_EQ(options.fps, 240.0);
  EXPECT_EQ(options.to_seconds, 86400.0);
  // In reverse order: --escape-at 86400 --to 1e-3 --fps 1 --dos-memory 64, the low ends of the
  // ranges along with the top of --escape-at.
  cli.parse(std::vector<std::string>{"64", "--dos-memory", "1", "--fps", "1e-3", "--to", "86400",
                                     "--escape-at"});
  EXPECT_EQ(options.dos_memory_kb, 64u);
  EXPECT_EQ(options.fps, 1.0);
  EXPECT_EQ(options.to_seconds, 0.001);
  EXPECT_EQ(options.escape_at_seconds, 86400.0);
}

// The WAV is not written to a terminal; nothing else happens.
TEST(Options, WavToATerminalIsRefused) {
  // A pseudo-terminal is opened, granted and unlocked, and its other side is opened below, so that
  // standard output can be made to be a terminal.
  int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  int screen = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(screen, 0);
  // Buffered output is flushed first so that it does not end up on the pseudo-terminal.
  std::fflush(stdout);
  // The real standard output is kept so it can be put back afterwards.
  int saved = dup(STDOUT_FILENO);
  dup2(screen, STDOUT_FILENO);
  testing::internal::CaptureStderr();
  int code =
      RunWith({"play", std::string(PLONDERIJK_TEST_DATA_DIR) + "/zmr-plon.dat", "--wav", "-"});
  std::string err = testing::internal::GetCapturedStderr();
  // Standard output is restored before the checks, so gtest's own output goes to the usual place.
  dup2(saved, STDOUT_FILENO);
  for (int fd : {saved, screen, terminal}) close(fd);
  EXPECT_EQ(code, 2);
  EXPECT_TRUE(
      err.starts_with("plonderijk play: --wav - writes the sound to standard output, which "
                      "is a terminal"))
      << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(Options, HelpExitsWithZero) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunWith({"--help"}), 0);
  // The help text must list the recording option with its argument name.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("--record FILE"), std::string::npos);
}

TEST(Options, DefaultsDescribeTheShowsPc) {
  AppOptions options;
  CLI::App cli;
  AddOptions(cli, options);
  cli.parse(std::vector<std::string>{});
  machine::MachineConfig config = MakeMachineConfig(options, nullptr);
  EXPECT_EQ(config.dos_memory_kb, 640u);
  // By default the card is present, at port 0x240 with IRQ 11 and 1024 KB, matching the ULTRASND
  // variable given to the show.
  ASSERT_TRUE(config.ultrasound.has_value());
  EXPECT_EQ(config.ultrasound->base_port, 0x240);
  EXPECT_EQ(config.ultrasound->irq, 11);
  EXPECT_EQ(config.ultrasound->memory_kb, 1024u);
  EXPECT_EQ(config.ultrasnd_variable, "240,3,3,11,7");
  EXPECT_EQ(config.data_dir, ".");
  // With no options given, nothing is written to files.
  EXPECT_FALSE(options.HasOfflineOutput());
}

TEST(Options, MachineFollowsTheOptions) {
  AppOptions options;
  CLI::App cli;
  AddOptions(cli, options);
  // CLI11 parses a reversed argument list.
  cli.parse(std::vector<std::string>{"512", "--card-memory", "320", "--dos-memory", "220,1,1,5,5",
                                     "--ultrasnd"});
  machine::MachineConfig config = MakeMachineConfig(options, nullptr);
  EXPECT_EQ(config.dos_memory_kb, 320u);
  EXPECT_EQ(config.ultrasound->base_port, 0x220);
  EXPECT_EQ(config.ultrasound->irq, 5);
  EXPECT_EQ(config.ultrasound->memory_kb, 512u);
  EXPECT_EQ(config.ultrasnd_variable, "220,1,1,5,5");

  // no_card removes both the card and the variable, here with an empty ULTRASND value as well.
  options.no_card = true;
  options.ultrasnd = "";
  config = MakeMachineConfig(options, nullptr);
  EXPECT_FALSE(config.ultrasound.has_value());
  EXPECT_FALSE(config.ultrasnd_variable.has_value());
}

// The card sits where the variable says when that is a place the card's jumpers allow.
TEST(Options, CardFromUltrasnd) {
  struct Case {
    const char* value;
    std::uint16_t port;
    int irq;
  };
  // Ports outside the card's jumper choices (0x270, 0x200, 0x245) fall back to 0x240 but keep the
  // IRQ that was given. IRQ 4 falls back to 11 but keeps the port. Fields that are missing or
  // unreadable take their defaults, and spaces around the numbers are accepted.
  for (const Case& c :
       {Case{"240,3,3,11,7", 0x240, 11}, Case{"210,1,1,2,2", 0x210, 2},
        Case{"260,5,5,15,15", 0x260, 15}, Case{"270,1,1,5,5", 0x240, 5},
        Case{"200,1,1,5,5", 0x240, 5}, Case{"245,1,1,5,5", 0x240, 5},
        Case{"220,1,1,4,4", 0x220, 11}, Case{"220", 0x220, 11}, Case{"x", 0x240, 11},
        Case{"", 0x240, 11}, Case{",,,,", 0x240, 11}, Case{" 230 ,1,1, 7 ,7", 0x230, 7}}) {
    // The memory argument passes through unchanged whatever the value says.
    machine::UltrasoundConfig card = CardFromUltrasnd(c.value, 256);
    EXPECT_EQ(card.base_port, c.port) << c.value;
    EXPECT_EQ(card.irq, c.irq) << c.value;
    EXPECT_EQ(card.memory_kb, 256u);
  }
}

}  // namespace
}  // namespace app
