// The card's two timers and their interrupt.
#include <gtest/gtest.h>

#include "tests/gus/card_fixture.h"

namespace machine::gus_test {
namespace {

constexpr std::uint8_t kIrq11Vector = 0x73;

// Records when the card's interrupt (line 11) is taken; `body` runs inside the handler.
struct IrqLog {
  std::vector<Picoseconds> times;
  std::vector<std::uint8_t> statuses;  // B+6 as the handler found it
};

FarPtr InstallHandler(CardFixture& card, IrqLog& log, std::function<void()> body) {
  Cpu& cpu = card.cpu();
  FarPtr handler = cpu.RegisterHandler("card irq", [&card, &cpu, &log, body](Registers&) {
    log.times.push_back(cpu.Now());
    log.statuses.push_back(cpu.In8(card.Port(6)));
    if (body) body();
    cpu.Out8(0xA0, 0x20);
    cpu.Out8(0x20, 0x20);
  });
  cpu.WriteVector(kIrq11Vector, handler);
  // Let line 11 through the slave and the cascade through the master.
  cpu.Out8(0xA1, static_cast<std::uint8_t>(cpu.In8(0xA1) & ~0x08));
  cpu.Out8(0x21, static_cast<std::uint8_t>(cpu.In8(0x21) & ~0x04));
  return handler;
}

// Timer 1 with its interrupt enabled and the latches on; returns when it was started.
Picoseconds StartTimer1WithInterrupt(CardFixture& card, std::uint8_t count) {
  Cpu& cpu = card.cpu();
  card.Power();
  cpu.Out8(card.Port(0), 0x08);  // latches on: interrupts reach the bus
  card.Reg8(kTimer1Count, count);
  card.Reg8(kTimerControl, 0x04);
  cpu.Out8(card.Port(8), 0x04);
  Picoseconds start = cpu.Now();
  cpu.Out8(card.Port(9), 0x01);
  return start;
}

TEST(Timers, Timer1InterruptsEvery256MinusCountTimes80Microseconds) {
  CardFixture card;
  IrqLog log;
  // Acknowledge by clearing the enable and setting it again.
  InstallHandler(card, log, [&card] {
    card.Reg8(kTimerControl, 0x00);
    card.Reg8(kTimerControl, 0x04);
  });
  Cpu& cpu = card.cpu();
  Picoseconds start = StartTimer1WithInterrupt(card, 0xFE);
  cpu.Wait(10 * kMillisecond);
  ASSERT_EQ(log.times.size(), 62u);  // 10 ms / 160 us
  for (std::size_t i = 0; i < log.times.size(); ++i) {
    EXPECT_EQ(log.times[i], start + (i + 1) * 160 * kMicrosecond);
  }
  EXPECT_EQ(log.statuses.front(), 0x04);   // IRQ status: timer 1
  EXPECT_EQ(cpu.In8(card.Port(8)), 0xC0);  // AdLib status: timer 1 expired
}

TEST(Timers, Timer2CountsIn320MicrosecondTicks) {
  CardFixture card;
  Cpu& cpu = card.cpu();
  card.Power();
  card.Reg8(0x47, 0x00);
  cpu.Out8(card.Port(8), 0x04);
  Picoseconds start = cpu.Now();
  cpu.Out8(card.Port(9), 0x02);
  cpu.Wait(start + 81920 * kMicrosecond - kBusCycle - cpu.Now());
  EXPECT_EQ(card.gus().TimerState().Expiries(1), 0u);
  EXPECT_EQ(cpu.In8(card.Port(8)), 0x00);
  EXPECT_EQ(card.gus().TimerState().Expiries(1), 1u);  // at 81.92 ms, during the read
  EXPECT_EQ(cpu.In8(card.Port(8)), 0xA0);
}

TEST(Timers, AnUnacknowledgedInterruptIsNotRaisedAgain) {
  CardFixture card;
  IrqLog log;
  InstallHandler(card, log, nullptr);
  StartTimer1WithInterrupt(card, 0xFE);
  card.cpu().Wait(10 * kMillisecond);
  EXPECT_EQ(log.times.size(), 1u);
  EXPECT_EQ(card.gus().TimerState().Expiries(0), 62u);
}

// A new count takes effect when the counter next reloads, at the following expiry; starting
// a timer that runs does not restart it.
TEST(Timers, RearmingWithCount0GivesOneMore160MicrosecondsThen20Point48Milliseconds) {
  CardFixture card;
  IrqLog log;
  Cpu& cpu = card.cpu();
  InstallHandler(card, log, [&card, &cpu] {
    card.Reg8(kTimerControl, 0x00);
    card.Reg8(kTimerControl, 0x04);
    cpu.Out8(card.Port(0x103), kTimer1Count);
    cpu.Out16(card.Port(0x104), 0x0000);
    cpu.Out8(card.Port(9), 0x01);
  });
  Picoseconds start = StartTimer1WithInterrupt(card, 0xFE);
  cpu.Wait(50 * kMillisecond);
  ASSERT_EQ(log.times.size(), 4u);
  EXPECT_EQ(log.times[0] - start, 160 * kMicrosecond);
  EXPECT_EQ(log.times[1] - log.times[0], 160 * kMicrosecond);
  EXPECT_EQ(log.times[2] - log.times[1], 20480 * kMicrosecond);
  EXPECT_EQ(log.times[3] - log.times[2], 20480 * kMicrosecond);
}

// The player's card-timer start: mix control 1Ah, B+0Bh <- 24h (the DMA latch, as bit 6 of
// mix control is clear), 46h <- FEh, 45h <- 02h, mix control 0Ah, B+8 <- 04h, B+9 <- 01h,
// mix control 00h. Timer 1 runs every 160 us, but 45h bit 2 (its interrupt enable) is clear
// and mix control 00h closes the latches: no interrupt reaches the bus.
TEST(Timers, ThePlayersCardTimerStartRunsTimer1WithoutAnInterrupt) {
  CardFixture card;
  IrqLog log;
  InstallHandler(card, log, nullptr);
  Cpu& cpu = card.cpu();
  card.Power();
  cpu.Out8(card.Port(0), 0x1A);
  cpu.Out8(card.Port(0x0B), 0x24);
  cpu.Out8(card.Port(0x103), kTimer1Count);
  cpu.Out8(card.Port(0x105), 0xFE);
  cpu.Out8(card.Port(0x103), kTimerControl);
  cpu.Out8(card.Port(0x105), 0x02);
  cpu.Out8(card.Port(0), 0x0A);
  cpu.Out8(card.Port(8), 0x04);
  cpu.Out8(card.Port(9), 0x01);
  cpu.Out8(card.Port(0), 0x00);
  cpu.Wait(100 * kMillisecond);
  EXPECT_TRUE(log.times.empty());
  EXPECT_EQ(card.gus().TimerState().Expiries(0), 625u);
  EXPECT_EQ(cpu.In8(card.Port(8)), 0xC0);
  EXPECT_EQ(cpu.In8(card.Port(6)), 0x00);
}

TEST(Timers, ResetStopsTheTimers) {
  CardFixture card;
  Cpu& cpu = card.cpu();
  card.Power();
  card.Reg8(kTimer1Count, 0x00);
  cpu.Out8(card.Port(8), 0x04);
  cpu.Out8(card.Port(9), 0x01);
  card.Reg8(kReset, 0x00);
  cpu.Wait(100 * kMillisecond);
  EXPECT_EQ(card.gus().TimerState().Expiries(0), 0u);
  EXPECT_FALSE(card.gus().TimerState().IsRunning(0));
}

}  // namespace
}  // namespace machine::gus_test
