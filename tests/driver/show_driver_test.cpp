#include "show/driver/show_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/machine.h"
#include "show/driver/program_image.h"
#include "show/driver/show_program.h"
#include "tests/driver/tiny_module.h"

namespace show {
namespace {

// The boxes as a terminal shows them: code page 437 turned to UTF-8, DOS line ends to the
// host's.
const std::string kNoCardBoxUtf8 =
    "╔═─·\n"
    "│ Quarnelvist Presenteert: Plonderijk, Zembrovaldine  \n"
    "·       Als je tenminste een gus zou hebben !        ·\n"
    "    Want dit is dus zo'n No Gus, No Demo - Demo :)   │\n"
    "                                                  ·─═╝\n";
const std::string kBannerUtf8 =
    "╔═─·\n"
    "│ Quarnelvist Presenteert: Plonderijk, Zembrovaldine ·\n"
    "· = Hey! Een Gravis Ultieme Geluidskaart gevonden! = │\n"
    "                                                  ·─═╝\n";
const std::string kMemoryBoxUtf8 =
    "╔═─·\n"
    "│ Quarnelvist Presenteert: Plonderijk, Zembrovaldine  \n"
    "·    Als je tenminste 512k op je gus zou hebben !        ·\n"
    "                                                  ·─═╝\n";
const std::string kFarewellUtf8 = "Getting Sick And Tired Of Feeling Sick And Tired\n";

struct Outcome {
  machine::Machine::RunResult result;
  std::string text;
  std::uint8_t mask_after = 0;
};

// Runs the program on a fresh machine whose interrupt mask starts as `mask_before`.
Outcome RunProgram(machine::MachineConfig config, std::uint8_t mask_before,
                   std::span<const ShowStep> sequence, StepObserver* observer = nullptr) {
  Outcome outcome;
  config.text_output = [&outcome](std::string_view text) { outcome.text += text; };
  machine::Machine machine(std::move(config));
  machine.bus().Out8(0x21, mask_before);
  ShowProgram program(machine.cpu(), sequence);
  program.SetStepObserver(observer);
  outcome.result =
      machine.Run([&](machine::Cpu&, machine::Registers& start) { program.Main(start); });
  outcome.mask_after = machine.pic().MasterMask();
  return outcome;
}

machine::MachineConfig WithoutCard() {
  machine::MachineConfig config;
  config.ultrasound.reset();
  return config;
}

machine::MachineConfig WithCardIn(const std::filesystem::path& folder) {
  machine::MachineConfig config;
  config.data_dir = folder;
  return config;
}

class StepRecorder : public StepObserver {
 public:
  void OnStepBegin(const ShowStep& step) override {
    events.push_back("begin " + std::string(step.name));
  }
  void OnStepEnd(const ShowStep& step) override {
    events.push_back("end " + std::string(step.name));
  }
  std::vector<std::string> events;
};

// Steps that only let time pass, so the order is all that can be seen.
constexpr ShowStep kTwoSteps[] = {
    {1, "first", [](ShowParts& parts) { parts.cpu.Wait(machine::kMillisecond); }},
    {2, "second", [](ShowParts& parts) { parts.cpu.Wait(machine::kMillisecond); }},
};

// Every exit path, with the keyboard's line masked and unmasked before the program starts.
TEST(ShowDriver, NoCardPrintsExactlyTheNoCardBox) {
  for (std::uint8_t mask : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x02}}) {
    Outcome outcome = RunProgram(WithoutCard(), mask, kTwoSteps);
    EXPECT_TRUE(outcome.result.exited);
    EXPECT_EQ(outcome.result.exit_code, 0);
    EXPECT_EQ(outcome.text, kNoCardBoxUtf8);
    EXPECT_EQ(outcome.mask_after & 0x02, 0) << int{mask};
    EXPECT_EQ(outcome.mask_after & ~0x02, mask & ~0x02) << "other lines untouched";
  }
}

TEST(ShowDriver, MissingModulePrintsTheBannerThenTheMemoryBox) {
  std::filesystem::path empty = show_test::FreshFolder("driver-empty");
  for (std::uint8_t mask : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
    Outcome outcome = RunProgram(WithCardIn(empty), mask, kTwoSteps);
    EXPECT_TRUE(outcome.result.exited);
    EXPECT_EQ(outcome.result.exit_code, 0);
    EXPECT_EQ(outcome.text, kBannerUtf8 + kMemoryBoxUtf8);
    EXPECT_EQ(outcome.mask_after & 0x02, 0);
  }
}

TEST(ShowDriver, UnloadableModulePrintsTheMemoryBoxToo) {
  std::filesystem::path folder = show_test::FreshFolder("driver-bad-module");
  show_test::WriteFile(folder / "zmr-plon.dat", std::vector<std::uint8_t>(2000, 0x55));
  Outcome outcome = RunProgram(WithCardIn(folder), 0x00, kTwoSteps);
  EXPECT_EQ(outcome.text, kBannerUtf8 + kMemoryBoxUtf8);
  EXPECT_EQ(outcome.result.exit_code, 0);
}

TEST(ShowDriver, WalksTheSequenceInOrderThenSaysFarewell) {
  std::filesystem::path folder = show_test::FreshFolder("driver-sequence");
  show_test::WriteFile(folder / "zmr-plon.dat", show_test::TinyModule());
  for (std::uint8_t mask : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
    StepRecorder recorder;
    Outcome outcome = RunProgram(WithCardIn(folder), mask, kTwoSteps, &recorder);
    EXPECT_TRUE(outcome.result.exited);
    EXPECT_EQ(outcome.result.exit_code, 0);
    EXPECT_EQ(outcome.text, kBannerUtf8 + kFarewellUtf8);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"begin first", "end first", "begin second", "end second"}));
    EXPECT_EQ(outcome.mask_after & 0x02, 0);
  }
}

// The keyboard's line is masked from start-up until the exit: a step sees it masked.
TEST(ShowDriver, KeyboardIsMaskedWhileTheShowRuns) {
  std::filesystem::path folder = show_test::FreshFolder("driver-mask");
  show_test::WriteFile(folder / "zmr-plon.dat", show_test::TinyModule());
  static std::uint8_t seen_mask = 0;
  static constexpr ShowStep kLook[] = {
      {1, "look", [](ShowParts& parts) { seen_mask = parts.cpu.In8(0x21); }}};
  RunProgram(WithCardIn(folder), 0x00, kLook);
  EXPECT_EQ(seen_mask & 0x02, 0x02);
}

TEST(ShowDriver, ShrinksItsBlockToTheTopOfTheStack) {
  machine::Machine machine(WithoutCard());
  ShowProgram program(machine.cpu(), kTwoSteps);
  machine::Registers start_seen;
  machine.Run([&](machine::Cpu&, machine::Registers& start) {
    start_seen = start;
    program.Main(start);
  });
  // The PSP's word at 2 is the paragraph after the program's block (DOS keeps it current).
  std::uint32_t psp = std::uint32_t{start_seen.ds} << 4;
  std::uint16_t expected_size =
      static_cast<std::uint16_t>((start_seen.ss - start_seen.ds) + start_seen.sp / 16 + 1);
  std::uint16_t mcb = static_cast<std::uint16_t>(start_seen.ds - 1);
  EXPECT_EQ(machine.memory().Read16((std::uint32_t{mcb} << 4) + 3), expected_size);
  (void)psp;
}

}  // namespace
}  // namespace show

namespace show {
namespace {

// With the program image as large as the whole show's and the soundtrack loaded, DOS still
// has a 64 KB block for a part (the tunnel, plasma and warp each allocate one).
TEST(ShowDriver, ImageLeavesRoomForAPartsBlock) {
  static std::uint16_t largest_free = 0;
  static constexpr ShowStep kAsk[] = {{1, "ask", [](ShowParts& parts) {
                                         machine::Registers regs;
                                         regs.ax = 0x4800;
                                         regs.bx = 0xFFFF;
                                         parts.cpu.Int(0x21, regs);
                                         largest_free = regs.bx;
                                       }}};
  machine::MachineConfig config;
  config.data_dir = PLONDERIJK_SOUNDTRACK_DIR;
  config.program_image_bytes = kProgramImageBytes;
  Outcome outcome = RunProgram(config, 0x00, kAsk);
  ASSERT_EQ(outcome.text, kBannerUtf8 + kFarewellUtf8) << "the soundtrack did not load";
  EXPECT_GE(largest_free, 4096 + 1024) << "paragraphs";
}

}  // namespace
}  // namespace show
