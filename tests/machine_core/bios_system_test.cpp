#include <gtest/gtest.h>

#include <cstdint>

#include "machine/bios/bios_data_area.h"
#include "machine/machine.h"

namespace machine {
namespace {

TEST(BiosSystem, LeavesTimerAtDosRateAndKeyboardTimerCascadeAndDisketteOpen) {
  Machine pc({});
  Cpu& cpu = pc.cpu();
  EXPECT_EQ(cpu.In8(0x21), 0xB8);
  EXPECT_EQ(cpu.In8(0xA1) & 0x02, 0x00);  // IRQ 9, the AT's IRQ 2
  EXPECT_EQ(cpu.In8(0xA1) & 0x08, 0x08);  // IRQ 11 closed until a driver opens it
  EXPECT_EQ(pc.pit().Channel0Divisor(), 65536u);
  for (int vector = 0; vector < 256; ++vector) {
    EXPECT_EQ(cpu.ReadVector(static_cast<std::uint8_t>(vector)).segment, Cpu::kRomSegment)
        << vector;
  }
}

TEST(BiosSystem, TimerCountsTicksSinceMidnightAndCallsInt1C) {
  Machine pc({});
  Cpu& cpu = pc.cpu();
  int user_ticks = 0;
  cpu.WriteVector(0x1C, cpu.RegisterHandler("test int 1Ch", [&](Registers&) { ++user_ticks; }));
  std::uint32_t before = pc.bios().TickCount();
  cpu.Wait(100 * kPicosecondsPerSecond);
  std::uint32_t ticks = pc.bios().TickCount() - before;
  EXPECT_NEAR(ticks, 1820.65, 1.0);  // 18.2065 Hz
  EXPECT_EQ(user_ticks, static_cast<int>(ticks));
  EXPECT_EQ(pc.memory().Read8(bda::kMidnightFlag), 0);
}

TEST(BiosSystem, TickCountRollsOverAtMidnight) {
  Machine pc({});
  pc.memory().Write32(bda::kTickCount, bda::kTicksPerDay - 1);
  pc.cpu().Wait(60 * kMillisecond);
  EXPECT_EQ(pc.bios().TickCount(), 0u);
  EXPECT_EQ(pc.memory().Read8(bda::kMidnightFlag), 1);
}

TEST(BiosSystem, KeyboardHandlerTakesTheCodeAndAcknowledges) {
  Machine pc({});
  Cpu& cpu = pc.cpu();
  int irq3 = 0;
  cpu.WriteVector(0x0B, cpu.RegisterHandler("test IRQ 3", [&](Registers&) {
    ++irq3;
    cpu.Out8(0x20, 0x20);
  }));
  cpu.Out8(0x21, cpu.In8(0x21) & ~0x08);

  pc.keyboard().Deliver(0x01);  // Escape: int 9 runs at the next machine call
  cpu.Wait(kMicrosecond);
  EXPECT_EQ(cpu.In8(0x64) & 0x01, 0) << "int 9 read the code";
  EXPECT_EQ(cpu.In8(0x60), 0x01) << "reading does not destroy the code";
  pc.pic().RaiseIrq(3);
  cpu.Wait(kMicrosecond);
  EXPECT_EQ(irq3, 1) << "int 9 acknowledged IRQ 1";
}

TEST(KeyboardController, MaskedKeyboardStillShowsTheLastCodeAtPort60) {
  Machine pc({});
  Cpu& cpu = pc.cpu();
  int int9 = 0;
  cpu.WriteVector(0x09, cpu.RegisterHandler("test int 9", [&](Registers&) {
    ++int9;
    cpu.Out8(0x20, 0x20);
  }));
  cpu.Out8(0x21, cpu.In8(0x21) | 0x02);
  pc.keyboard().Deliver(0x01);
  pc.keyboard().Deliver(0x81);
  cpu.Wait(kMillisecond);
  EXPECT_EQ(int9, 0);
  EXPECT_EQ(cpu.In8(0x64) & 0x01, 0x01);
  EXPECT_EQ(cpu.In8(0x60), 0x81);
  EXPECT_EQ(cpu.In8(0x64) & 0x01, 0x00);
  EXPECT_EQ(cpu.In8(0x60), 0x81);

  cpu.Out8(0x21, cpu.In8(0x21) & ~0x02);  // the request waited at the controller
  EXPECT_EQ(int9, 1);
}

}  // namespace
}  // namespace machine
