// Programs that poll input status: with the reads of a steady answer passed in one step, they
// see every change of the answer at the moment they see it when every read is made, with the
// timer's interrupts coming in between, in both of the VGA's clocks.
#include <gtest/gtest.h>

#include <vector>

#include "tests/vga/vga_fixture.h"

namespace machine {
namespace {

constexpr std::uint16_t kInputStatus = 0x3DA;

struct Seen {
  std::vector<std::pair<Picoseconds, std::uint8_t>> changes;  // each new answer and its moment
  std::vector<int> lines_per_frame;  // horizontal blanks counted between two retraces
  std::vector<Picoseconds> after_double_reads;
  std::vector<std::uint8_t> timer_after_four_reads;
  std::vector<std::pair<Picoseconds, std::uint8_t>> retrace_waits;  // moment and answer
  std::uint64_t reads = 0;
};

void Poll(Cpu& cpu, std::uint16_t mode, bool skipping, Seen& seen) {
  vga_test::Int10(cpu, mode);
  // A loop that reads until the answer changes, three frames' worth of changes.
  std::uint8_t last = cpu.In8(kInputStatus);
  while (seen.changes.size() < 2600) {
    std::uint8_t status = cpu.In8(kInputStatus);
    ++seen.reads;
    if (status != last) seen.changes.emplace_back(cpu.Now(), status);
    last = status;
  }
  // Counting scan lines by their horizontal blanking, as some effects time themselves.
  for (int frame = 0; frame < 2; ++frame) {
    while (!(cpu.In8(kInputStatus) & 0x08)) {
    }
    while (cpu.In8(kInputStatus) & 0x08) {
    }
    int lines = 0;
    while (!(cpu.In8(kInputStatus) & 0x08)) {
      while (!(cpu.In8(kInputStatus) & 0x01)) {
      }
      ++lines;
      while ((cpu.In8(kInputStatus) & 0x09) == 0x01) {
      }
    }
    seen.lines_per_frame.push_back(lines);
  }
  // Waits on the retrace bit alone: the machine's wait where reads are skipped, the loop it
  // stands for where every read is made.
  for (int frame = 0; frame < 3; ++frame) {
    for (std::uint8_t want : {std::uint8_t{0x00}, std::uint8_t{0x08}}) {
      std::uint8_t status = 0;
      if (skipping) {
        status = cpu.In8Until(kInputStatus, 0x08, want);
      } else {
        while (((status = cpu.In8(kInputStatus)) & 0x08) != want) {
        }
      }
      seen.retrace_waits.emplace_back(cpu.Now(), status);
    }
  }
  // Reads in a row that are not a wait, then something else.
  for (int k = 0; k < 50; ++k) {
    cpu.In8(kInputStatus);
    cpu.In8(kInputStatus);
    cpu.Out8(0x3C8, 0);
    seen.after_double_reads.push_back(cpu.Now());
    cpu.Wait(137 * kMicrosecond);
  }
  // Four reads in a row, then the timer's count: read at the moment it would be.
  for (int k = 0; k < 50; ++k) {
    for (int read = 0; read < 4; ++read) cpu.In8(kInputStatus);
    seen.timer_after_four_reads.push_back(cpu.In8(0x40));
    cpu.Wait(211 * kMicrosecond);
  }
}

Seen PollOn(std::uint16_t mode, bool skipping) {
  Machine pc(vga_test::NoCardConfig());
  Cpu& cpu = pc.cpu();
  cpu.SetPollSkipping(skipping);
  // The timer at 500 Hz into a handler that acknowledges: events in the middle of waits.
  cpu.WriteVector(0x08,
                  cpu.RegisterHandler("test IRQ 0", [&cpu](Registers&) { cpu.Out8(0x20, 0x20); }));
  cpu.Out8(0x43, 0x36);
  cpu.Out8(0x40, 0x52);
  cpu.Out8(0x40, 0x09);
  Seen seen;
  Poll(cpu, mode, skipping, seen);
  return seen;
}

TEST(Polling, EveryChangeIsSeenAtItsMomentWhetherOrNotSteadyReadsAreSkipped) {
  for (std::uint16_t mode : {std::uint16_t{0x13}, std::uint16_t{0x03}}) {
    SCOPED_TRACE(mode);
    Seen every_read = PollOn(mode, false);
    Seen skipping = PollOn(mode, true);
    ASSERT_GT(every_read.changes.size(), 2000u);
    EXPECT_EQ(skipping.changes, every_read.changes);
    EXPECT_EQ(skipping.lines_per_frame, every_read.lines_per_frame);
    EXPECT_EQ(every_read.lines_per_frame[0], 1 + 400);  // the blanking after the retrace, 400 lines
    EXPECT_EQ(skipping.after_double_reads, every_read.after_double_reads);
    EXPECT_EQ(skipping.timer_after_four_reads, every_read.timer_after_four_reads);
    EXPECT_EQ(skipping.retrace_waits, every_read.retrace_waits);
    // The shortcut was taken: most reads were not made.
    EXPECT_LT(skipping.reads * 3, every_read.reads);
  }
}

}  // namespace
}  // namespace machine
