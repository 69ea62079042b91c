#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "machine/machine.h"

namespace machine {
namespace {

Picoseconds Clocks(std::uint64_t n) {
  return TicksToPicoseconds(n, kPitPeriodNum, kPitPeriodDen);
}

MachineConfig NoCard() {
  MachineConfig config;
  config.ultrasound.reset();
  return config;
}

// Replaces the BIOS timer handler with one that notes when each IRQ 0 is taken.
struct Irq0Times {
  explicit Irq0Times(Cpu& cpu) {
    cpu.WriteVector(0x08, cpu.RegisterHandler("test IRQ 0", [this, &cpu](Registers&) {
      times.push_back(cpu.Now());
      cpu.Out8(0x20, 0x20);
    }));
  }
  std::vector<Picoseconds> times;
};

void WriteCount(Cpu& cpu, std::uint32_t count) {
  cpu.Out8(0x40, static_cast<std::uint8_t>(count));
  cpu.Out8(0x40, static_cast<std::uint8_t>(count >> 8));
}

// Programs counter 0 and returns the moment the count's last byte went out.
Picoseconds Program(Cpu& cpu, std::uint8_t control, std::uint32_t count) {
  cpu.Out8(0x43, control);
  cpu.Out8(0x40, static_cast<std::uint8_t>(count));
  Picoseconds written = cpu.Now();
  cpu.Out8(0x40, static_cast<std::uint8_t>(count >> 8));
  return written;
}

void WaitUntil(Cpu& cpu, Picoseconds time) {
  if (time > cpu.Now()) cpu.Wait(time - cpu.Now());
}

struct RateCase {
  std::uint8_t control;
  std::uint32_t written;
  std::uint32_t divisor;
  double per_second;
};

TEST(Pit, InterruptRateFollowsTheDivisorWithoutDrift) {
  for (const RateCase& c :
       {RateCase{0x36, 2386, 2386, 500.076}, RateCase{0x34, 2386, 2386, 500.076},
        RateCase{0x36, 0, 65536, 18.2065}, RateCase{0x36, 1193, 1193, 1000.15}}) {
    SCOPED_TRACE(c.written);
    Machine pc(NoCard());
    Cpu& cpu = pc.cpu();
    Irq0Times irq0(cpu);
    Picoseconds start = Program(cpu, c.control, c.written);
    EXPECT_EQ(pc.pit().Channel0Divisor(), c.divisor);
    cpu.Wait(10 * kPicosecondsPerSecond);
    EXPECT_NEAR(static_cast<double>(irq0.times.size()) / 10.0, c.per_second, 0.1);
    ASSERT_FALSE(irq0.times.empty());
    // The first edge comes one full period after the count is loaded, at the next clock.
    EXPECT_GE(irq0.times[0] - start, Clocks(c.divisor));
    EXPECT_LE(irq0.times[0] - start, Clocks(c.divisor + 1));
    // Every edge sits on the absolute clock grid: no accumulated rounding.
    for (std::size_t i = 1; i < irq0.times.size(); ++i) {
      auto expected = static_cast<std::int64_t>(Clocks(i * c.divisor));
      auto actual = static_cast<std::int64_t>(irq0.times[i] - irq0.times[0]);
      ASSERT_LE(std::llabs(actual - expected), 1) << "interrupt " << i;
    }
  }
}

TEST(Pit, ControlWordStopsTheCounterUntilTheCountIsWritten) {
  for (std::uint8_t control : {std::uint8_t{0x34}, std::uint8_t{0x36}}) {
    Machine pc(NoCard());
    Cpu& cpu = pc.cpu();
    Irq0Times irq0(cpu);
    Program(cpu, control, 1000);
    cpu.Wait(Clocks(2500));
    ASSERT_EQ(irq0.times.size(), 2u);

    cpu.Out8(0x43, control);
    cpu.Wait(kPicosecondsPerSecond);
    EXPECT_EQ(irq0.times.size(), 2u) << "a stopped counter raised IRQ 0";

    cpu.Out8(0x40, 0xD0);  // 2000 = 07D0h
    Picoseconds written = cpu.Now();
    cpu.Out8(0x40, 0x07);
    cpu.Wait(Clocks(4500));
    ASSERT_EQ(irq0.times.size(), 4u);
    EXPECT_GE(irq0.times[2] - written, Clocks(2000));
    EXPECT_LE(irq0.times[2] - written, Clocks(2001));
    EXPECT_NEAR(static_cast<double>(irq0.times[3] - irq0.times[2]),
                static_cast<double>(Clocks(2000)), 1.0);
  }
}

struct RewriteCase {
  const char* what;
  std::uint8_t control;
  std::uint32_t old_count;
  std::uint64_t rewrite_at;  // clocks into the period
  std::uint32_t new_count;
  std::uint64_t next_edge;  // clocks from the period's start to the next IRQ
};

TEST(Pit, CountRewrittenWhileCountingTakesEffectAtTheNextReload) {
  const RewriteCase cases[] = {
      {"mode 2: the period runs out with the old count", 0x34, 1000, 300, 3000, 1000},
      {"mode 3, high half: the low half uses the new count", 0x36, 1000, 300, 3000, 500 + 1500},
      {"mode 3, low half: the period runs out", 0x36, 1000, 700, 3000, 1000},
      {"mode 3, shorter count in the high half", 0x36, 4000, 1000, 1000, 2000 + 500},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    Machine pc(NoCard());
    Cpu& cpu = pc.cpu();
    Irq0Times irq0(cpu);
    Program(cpu, c.control, c.old_count);
    cpu.Wait(Clocks(c.old_count + 2));
    ASSERT_EQ(irq0.times.size(), 1u);
    Picoseconds period_start = irq0.times[0];

    WaitUntil(cpu, period_start + Clocks(c.rewrite_at));
    WriteCount(cpu, c.new_count);
    EXPECT_EQ(pc.pit().Channel0Divisor(), c.old_count);

    cpu.Wait(Clocks(c.next_edge + 2 * c.new_count));
    ASSERT_GE(irq0.times.size(), 3u);
    EXPECT_NEAR(static_cast<double>(irq0.times[1] - period_start),
                static_cast<double>(Clocks(c.next_edge)), 1.0);
    EXPECT_NEAR(static_cast<double>(irq0.times[2] - irq0.times[1]),
                static_cast<double>(Clocks(c.new_count)), 1.0);
    EXPECT_EQ(pc.pit().Channel0Divisor(), c.new_count);
  }
}

struct ReadCase {
  std::uint8_t control;
  std::uint32_t written;
  std::uint64_t after_clocks;
  std::uint32_t start_value;  // the count as loaded
  int step;                   // decrement per input clock
};

TEST(Pit, LatchedCountShowsTheCounterAtTheLatchAndHoldsUntilRead) {
  for (const ReadCase& c :
       {ReadCase{0x34, 2386, 1000, 2386, 1}, ReadCase{0x36, 2386, 1000, 2386, 2},
        ReadCase{0x36, 0, 1000, 65536, 2}, ReadCase{0x36, 2387, 101, 2386, 2}}) {
    SCOPED_TRACE(testing::Message() << "control " << int(c.control) << " count " << c.written);
    Machine pc(NoCard());
    Cpu& cpu = pc.cpu();
    cpu.Cli();
    Picoseconds written = Program(cpu, c.control, c.written);
    WaitUntil(cpu, written + Clocks(c.after_clocks));
    Picoseconds latched_at = cpu.Now();
    cpu.Out8(0x43, 0x00);  // latch counter 0
    cpu.Wait(Clocks(500));
    std::uint32_t low = cpu.In8(0x40);
    std::uint32_t value = low | (std::uint32_t{cpu.In8(0x40)} << 8);

    auto elapsed =
        static_cast<double>(PicosecondsToTicks(latched_at - written, kPitPeriodNum, kPitPeriodDen));
    EXPECT_NEAR(value, c.start_value - c.step * elapsed, 2.0 * c.step);
    if (c.step == 2) {
      EXPECT_EQ(value % 2, 0u) << "mode 3 never shows an odd count";
    }

    // Released after its second byte: the next read is live again (500 clocks later).
    std::uint32_t live = cpu.In8(0x40) | (std::uint32_t{cpu.In8(0x40)} << 8);
    EXPECT_NE(live, value);
  }
}

TEST(Pit, ReadBackCommandLatchesStatusThenCount) {
  Machine pc(NoCard());
  Cpu& cpu = pc.cpu();
  cpu.Cli();
  Program(cpu, 0x34, 5000);
  cpu.Wait(Clocks(100));
  cpu.Out8(0x43, 0xC2);  // read-back: count and status of counter 0
  std::uint8_t status = cpu.In8(0x40);
  EXPECT_EQ(status & 0x3F, 0x34);  // access, mode, binary as programmed
  EXPECT_EQ(status & 0xC0, 0x80);  // OUT high, count loaded
  std::uint32_t value = cpu.In8(0x40) | (std::uint32_t{cpu.In8(0x40)} << 8);
  EXPECT_NEAR(value, 5000 - 100, 4);
}

}  // namespace
}  // namespace machine
