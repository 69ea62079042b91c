#include <gtest/gtest.h>

#include <stdexcept>

#include "machine/machine.h"
#include "tests/dos/dos_test_support.h"

namespace machine {
namespace {

using testing_support::Dos;
using testing_support::Function;
using testing_support::McbOf;

// The outcome of an int 21h memory call: AX on success, the error and BX on failure.
struct Outcome {
  bool ok;
  std::uint16_t ax;
  std::uint16_t bx;
};

class DosMemory : public ::testing::Test {
 protected:
  explicit DosMemory(std::uint32_t memory_kb = 640) : pc_(Config(memory_kb)) {
    start_ = pc_.dos().StartProgram();
    psp_ = start_.ds;
  }
  static MachineConfig Config(std::uint32_t memory_kb) {
    MachineConfig config;
    config.ultrasound.reset();
    config.dos_memory_kb = memory_kb;
    return config;
  }

  Outcome Call(std::uint8_t ah, std::uint16_t bx, std::uint16_t es = 0) {
    Registers regs = Function(ah);
    regs.bx = bx;
    regs.es = es;
    regs = Dos(pc_.cpu(), regs);
    return {!regs.carry, regs.ax, regs.bx};
  }
  std::uint16_t Allocate(std::uint16_t paragraphs) {
    Outcome outcome = Call(0x48, paragraphs);
    EXPECT_TRUE(outcome.ok) << "allocating " << paragraphs;
    return outcome.ax;
  }
  // What the program does first: its block down to just above its stack.
  std::uint16_t ShrinkToStack() {
    auto paragraphs = static_cast<std::uint16_t>((start_.ss - psp_) + start_.sp / 16 + 1);
    EXPECT_TRUE(Call(0x4A, paragraphs, psp_).ok);
    return paragraphs;
  }

  Machine pc_;
  Registers start_;
  std::uint16_t psp_ = 0;
};

TEST_F(DosMemory, ProgramOwnsAllFreeMemoryUntilItShrinksItsBlock) {
  Memory& memory = pc_.memory();
  testing_support::Mcb own = McbOf(memory, psp_);
  EXPECT_EQ(own.signature, 'Z');
  EXPECT_EQ(own.owner, psp_);
  EXPECT_EQ(psp_ + own.paragraphs, 0xA000);
  EXPECT_EQ(memory.Read16(std::uint32_t{psp_} << 4 | 2), 0xA000) << "PSP:2 = end of its block";

  Outcome refused = Call(0x48, 1);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.ax, 8);
  EXPECT_EQ(refused.bx, 0);

  std::uint16_t kept = ShrinkToStack();
  EXPECT_EQ(McbOf(memory, psp_).paragraphs, kept);
  EXPECT_EQ(McbOf(memory, psp_).signature, 'M');
  auto free_paragraphs = static_cast<std::uint16_t>(0xA000 - (psp_ + kept) - 1);
  Outcome too_much = Call(0x48, 0xFFFF);
  EXPECT_FALSE(too_much.ok);
  EXPECT_EQ(too_much.ax, 8);
  EXPECT_EQ(too_much.bx, free_paragraphs) << "BX = largest free block";

  std::uint16_t all = Allocate(free_paragraphs);
  EXPECT_EQ(all, psp_ + kept + 1);
  EXPECT_EQ(McbOf(memory, all).owner, psp_);
  EXPECT_EQ(McbOf(memory, all).signature, 'Z');
  EXPECT_EQ(Call(0x48, 1).bx, 0);
}

TEST_F(DosMemory, FirstFitReusesHolesAndFreedNeighboursJoin) {
  ShrinkToStack();
  std::uint16_t a = Allocate(0x100);
  std::uint16_t b = Allocate(0x200);
  std::uint16_t c = Allocate(0x100);
  EXPECT_EQ(b, a + 0x101);
  EXPECT_EQ(c, b + 0x201);

  EXPECT_TRUE(Call(0x49, 0, b).ok);
  std::uint16_t in_hole = Allocate(0x180);
  EXPECT_EQ(in_hole, b) << "first fit takes the hole, not the memory after c";

  EXPECT_TRUE(Call(0x49, 0, a).ok);
  EXPECT_TRUE(Call(0x49, 0, in_hole).ok);
  // a, the 180h block and the 7Fh-paragraph rest of b's hole are one free block again.
  EXPECT_EQ(Allocate(0x100 + 1 + 0x200), a);
  EXPECT_EQ(McbOf(pc_.memory(), c).signature, 'M');
}

TEST_F(DosMemory, ResizeShrinksInPlaceGrowsIntoFreeSpaceAndReportsTheMostPossible) {
  ShrinkToStack();
  std::uint16_t a = Allocate(0x100);
  std::uint16_t b = Allocate(0x100);
  Allocate(0x10);

  Outcome blocked = Call(0x4A, 0x101, a);
  EXPECT_FALSE(blocked.ok);
  EXPECT_EQ(blocked.ax, 8);
  EXPECT_EQ(blocked.bx, 0x100) << "b in the way: a cannot grow at all";

  EXPECT_TRUE(Call(0x49, 0, b).ok);
  Outcome too_far = Call(0x4A, 0x300, a);
  EXPECT_FALSE(too_far.ok);
  EXPECT_EQ(too_far.bx, 0x201) << "a plus the freed b and its MCB";
  EXPECT_TRUE(Call(0x4A, 0x201, a).ok);
  EXPECT_EQ(McbOf(pc_.memory(), a).paragraphs, 0x201);

  EXPECT_TRUE(Call(0x4A, 0x80, a).ok);
  EXPECT_EQ(McbOf(pc_.memory(), a).paragraphs, 0x80);
  EXPECT_EQ(Allocate(0x180), a + 0x81) << "the cut-off tail is free again";
}

struct BadBlockCase {
  std::uint8_t function;
  std::uint16_t delta;  // from the block at `a`
};

TEST_F(DosMemory, UnknownBlockGives9AndBrokenChainGives7) {
  ShrinkToStack();
  std::uint16_t a = Allocate(0x100);
  for (auto [function, delta] : {BadBlockCase{0x49, 1}, BadBlockCase{0x4A, 1},
                                 BadBlockCase{0x49, 0x200}, BadBlockCase{0x4A, 0xFFFF}}) {
    Outcome outcome = Call(function, 0x10, static_cast<std::uint16_t>(a + delta));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.ax, 9) << "function " << int(function);
  }
  pc_.memory().Write8(std::uint32_t{static_cast<std::uint16_t>(a - 1)} << 4, 'X');
  for (std::uint8_t function : {std::uint8_t{0x48}, std::uint8_t{0x49}, std::uint8_t{0x4A}}) {
    Outcome outcome = Call(function, 0x10, a);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.ax, 7) << "function " << int(function);
  }
}

TEST(DosMemorySize, TopOfMemoryFollowsTheConfigurationUpToA000) {
  for (auto [kb, top] :
       {std::pair{640u, 0xA000}, std::pair{512u, 0x8000}, std::pair{1024u, 0xA000}}) {
    MachineConfig config;
    config.dos_memory_kb = kb;
    Machine pc(config);
    std::uint16_t psp = pc.dos().StartProgram().ds;
    EXPECT_EQ(psp + McbOf(pc.memory(), psp).paragraphs, top) << kb << " KB";
  }
}

// A program that does not fit is not started: the prompt prints the shell's message.
TEST(DosMemorySize, ProgramLargerThanMemoryIsNotStarted) {
  for (std::uint32_t image_kb : {96u, 300u}) {
    MachineConfig sizing;
    sizing.program_image_bytes = image_kb * 1024;
    const std::uint32_t needed_kb = Machine(sizing).dos().ProgramNeedsKb();
    for (std::uint32_t kb : {needed_kb - 1, needed_kb}) {
      MachineConfig config = sizing;
      config.dos_memory_kb = kb;
      std::string text;
      config.text_output = [&text](std::string_view s) { text += s; };
      Machine pc(config);
      bool ran = false;
      Machine::RunResult result = pc.Run([&ran](Cpu&, Registers&) { ran = true; });
      bool fits = kb == needed_kb;
      EXPECT_EQ(ran, fits) << image_kb << " KB program in " << kb << " KB";
      EXPECT_EQ(result.not_started, !fits);
      EXPECT_EQ(text, fits ? "" : "Program too big to fit in memory\n");
    }
  }
}

}  // namespace
}  // namespace machine
