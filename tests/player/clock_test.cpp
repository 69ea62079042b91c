#include <gtest/gtest.h>

#include <vector>

#include "machine/time.h"
#include "tests/player/player_machine.h"
#include "tests/support/bus_recorder.h"
#include "tests/support/gus_register_log.h"

namespace show {
namespace {

using test_support::BusRecorder;
using test_support::ModBuilder;
using test_support::PlayerMachine;

constexpr std::uint16_t kPort = 0x240;
constexpr std::uint16_t kVoiceSelect = kPort + 0x102;

// One channel: every player tick selects voice 0 exactly once, so the ticks show on the bus.
ModBuilder OneChannel() {
  return ModBuilder("01CH", 1);
}

bool IsWrite(const test_support::BusAccess& a, std::uint16_t port, std::uint16_t value) {
  return a.IsWrite() && a.port == port && a.value == value;
}

// The interrupt number (1 = first) on which each tick ran; interrupts end with the clock's
// end-of-interrupt, or with the previous handler's when it chains.
std::vector<int> TickInterrupts(const std::vector<test_support::BusAccess>& accesses) {
  std::vector<int> ticks;
  int interrupt = 1;
  for (const test_support::BusAccess& a : accesses) {
    if (IsWrite(a, 0x20, 0x20)) ++interrupt;
    // A tick that decodes a row selects the voice twice.
    if (IsWrite(a, kVoiceSelect, 0) && (ticks.empty() || ticks.back() != interrupt)) {
      ticks.push_back(interrupt);
    }
  }
  return ticks;
}

TEST(PlayerClock, FirstTickOnTheEleventhInterruptThenEveryTenWithAGapOfElevenEvery711) {
  PlayerMachine m;
  ASSERT_FALSE(m.LoadFromMemory(OneChannel()).carry);
  BusRecorder recorder(m.pc().bus(), m.pc().scheduler());
  m.player().PlayerStartClock(0);
  recorder.Clear();
  m.cpu().Wait(45 * machine::kPicosecondsPerSecond);
  std::vector<int> ticks = TickInterrupts(recorder.Accesses());
  ASSERT_GT(ticks.size(), 2200u);
  EXPECT_EQ(ticks[0], 11);
  std::vector<std::size_t> long_gaps;
  for (std::size_t i = 1; i < ticks.size(); ++i) {
    int gap = ticks[i] - ticks[i - 1];
    ASSERT_TRUE(gap == 10 || gap == 11) << "tick " << i << " gap " << gap;
    if (gap == 11) long_gaps.push_back(i);
  }
  ASSERT_EQ(long_gaps.size(), 3u);
  for (std::size_t i = 1; i < long_gaps.size(); ++i) {
    std::size_t apart = long_gaps[i] - long_gaps[i - 1];
    EXPECT_TRUE(apart == 711 || apart == 712) << apart;
  }
}

TEST(PlayerClock, SyncTicksCounts500PerSecondFromZero) {
  PlayerMachine m;
  ASSERT_FALSE(m.LoadFromMemory(OneChannel()).carry);
  m.cpu().Wait(machine::kMillisecond * 300);
  m.player().PlayerStartClock(2);
  EXPECT_EQ(m.data().SyncTicks, 0u);
  m.cpu().Wait(machine::kPicosecondsPerSecond);
  EXPECT_EQ(m.data().SyncTicks, 500u);
  m.cpu().Wait(9 * machine::kPicosecondsPerSecond);
  EXPECT_EQ(m.data().SyncTicks, 5000u);  // 10 s x 500.076
}

// Chaining: the previous timer handler runs on the interrupts where ChainAccumulator carries,
// and acknowledges those itself.
struct ChainCase {
  std::uint16_t flags;
  int previous_runs;  // in 10 seconds (5000 interrupts)
};

TEST(PlayerClock, ChainingPassesInterruptsToThePreviousHandler) {
  for (ChainCase c : std::vector<ChainCase>{{2, 5000 * 2386 / 65536}, {0, 0}}) {
    PlayerMachine m;
    ASSERT_FALSE(m.LoadFromMemory(OneChannel()).carry);
    int previous_runs = 0;
    machine::Cpu& cpu = m.cpu();
    cpu.WriteVector(8, cpu.RegisterHandler("previous timer handler", [&](machine::Registers&) {
      ++previous_runs;
      cpu.Out8(0x20, 0x20);
    }));
    BusRecorder recorder(m.pc().bus(), m.pc().scheduler());
    m.player().PlayerStartClock(c.flags);
    cpu.Wait(10 * machine::kPicosecondsPerSecond);
    int acknowledges = 0;
    for (const auto& a : recorder.Accesses()) acknowledges += IsWrite(a, 0x20, 0x20) ? 1 : 0;
    EXPECT_EQ(previous_runs, c.previous_runs) << c.flags;
    EXPECT_EQ(acknowledges, static_cast<int>(m.data().SyncTicks)) << "one per interrupt";
  }
}

TEST(PlayerClock, StopRestoresTimerAndVectorAndSilencesTheCard) {
  PlayerMachine m;
  ASSERT_FALSE(m.LoadFromMemory(OneChannel().Cell(0, 0, 0, 1, 428).SetSample(1, {2000})).carry);
  machine::FarPtr before = m.cpu().ReadVector(8);
  m.player().PlayerStartClock(2);
  EXPECT_NE(m.cpu().ReadVector(8), before);
  EXPECT_EQ(m.pc().pit().Channel0Divisor(), 2386u);
  m.cpu().Wait(machine::kPicosecondsPerSecond / 5);
  std::uint32_t ticks = m.data().SyncTicks;
  BusRecorder recorder(m.pc().bus(), m.pc().scheduler());
  m.player().PlayerStopClock();
  EXPECT_EQ(m.cpu().ReadVector(8), before);
  EXPECT_EQ(m.pc().pit().Channel0Divisor(), 65536u);
  std::vector<test_support::PortWrite> writes = recorder.Writes();
  ASSERT_GE(writes.size(), 3u);
  EXPECT_EQ(writes[0], test_support::Out8(0x43, 0x36));
  EXPECT_EQ(writes[1], test_support::Out8(0x40, 0x00));
  EXPECT_EQ(writes[2], test_support::Out8(0x40, 0x00));
  EXPECT_EQ(writes.back(), test_support::Out8(kPort, 0x00));  // GusReset's last write
  m.cpu().Wait(machine::kPicosecondsPerSecond);
  EXPECT_EQ(m.data().SyncTicks, ticks);
}

TEST(PlayerClock, StartAppliesThePansToAllVoices) {
  PlayerMachine m;
  ASSERT_FALSE(m.LoadFromMemory(OneChannel()).carry);
  BusRecorder recorder(m.pc().bus(), m.pc().scheduler());
  m.player().PlayerStartClock(2);
  std::vector<test_support::GusRegisterWrite> pans;
  for (const auto& w : test_support::DecodeGusRegisterWrites(recorder.Accesses(), kPort)) {
    if (w.reg == 0x0C) pans.push_back(w);
  }
  ASSERT_EQ(pans.size(), 32u);
  const int expected[] = {6, 9, 9, 6};
  for (std::uint8_t v = 0; v < 32; ++v) {
    EXPECT_EQ(pans[v], (test_support::GusRegisterWrite{
                           v, 0x0C, static_cast<std::uint16_t>(expected[v % 4])}));
  }
}

TEST(PlayerClock, PolledAtSeventyCallsPerSecond) {
  PlayerMachine m;
  ASSERT_FALSE(m.LoadFromMemory(OneChannel().Cell(0, 0, 0, 0, 0, 0xF, 125)).carry);
  machine::FarPtr vector8 = m.cpu().ReadVector(8);
  machine::FarPtr poll = m.player().PlayerStartClock(0x8000 | 70);
  EXPECT_NE(poll, machine::FarPtr{});
  EXPECT_EQ(m.cpu().ReadVector(8), vector8);
  EXPECT_EQ(m.data().TempoModulus, 8960);
  EXPECT_EQ(m.data().PolledScale, 1828);
  EXPECT_EQ(m.data().TempoIncrement, 6398);
  EXPECT_EQ(m.data().TempoAccumulator, 4480);
  machine::Registers regs;
  int ticks = 0;
  for (int i = 0; i < 700; ++i) {  // ten seconds of calls
    BusRecorder recorder(m.pc().bus(), m.pc().scheduler());
    m.cpu().CallFar(poll, regs);
    ticks += recorder.Accesses().empty() ? 0 : 1;
  }
  EXPECT_EQ(ticks, 6398 * 700 / 8960 + 1);   // 49.98 per second
  EXPECT_EQ(m.data().TempoIncrement, 6398);  // F7Dh (125 BPM) keeps it
  EXPECT_EQ(m.data().SyncTicks, 0u);
}

TEST(PlayerClock, CardTimerModeProgramsTheCardAndItsInterruptLine) {
  PlayerMachine m;  // ULTRASND gives interrupt line 11
  ASSERT_FALSE(m.LoadFromMemory(OneChannel()).carry);
  BusRecorder recorder(m.pc().bus(), m.pc().scheduler());
  m.player().PlayerStartClock(1);
  std::vector<test_support::PortWrite> writes = recorder.Writes();
  using test_support::Out8;
  const std::vector<test_support::PortWrite> first = {
      Out8(kPort, 0x1A),         Out8(kPort + 0x0B, 0x24),  Out8(kPort + 0x103, 0x46),
      Out8(kPort + 0x105, 0xFE), Out8(kPort + 0x103, 0x45), Out8(kPort + 0x105, 0x02),
  };
  ASSERT_GT(writes.size(), 11u);
  EXPECT_EQ(std::vector(writes.begin(), writes.begin() + 6), first);
  EXPECT_EQ(writes[6].port, 0xA1);  // line 11 unmasked on the second controller
  EXPECT_EQ(writes[6].value & 0x08, 0);
  EXPECT_EQ(writes[7].port, 0x21);  // and the cascade line 2 on the first
  EXPECT_EQ(writes[7].value & 0x04, 0);
  EXPECT_EQ(writes[8], Out8(kPort, 0x0A));
  EXPECT_EQ(writes[9], Out8(kPort + 8, 0x04));
  EXPECT_EQ(writes[10], Out8(kPort + 9, 0x01));
  EXPECT_EQ(m.cpu().HandlerName(m.cpu().ReadVector(0x73)), "player clock (card timer)");
  EXPECT_EQ(m.data().TempoModulus, 64000);
  m.cpu().Wait(machine::kPicosecondsPerSecond);
  EXPECT_EQ(m.data().SyncTicks, 0u);
}

TEST(PlayerClock, MtmModuleRunsTheClockButPlaysNothing) {
  PlayerMachine m;
  std::vector<std::uint8_t> image(1084, 0);
  image[0] = 'M', image[1] = 'T', image[2] = 'M', image[32] = 64;
  ASSERT_FALSE(m.LoadImage(image).carry);
  EXPECT_EQ(m.data().ModuleFormat, kModuleFormatMtm);
  m.player().PlayerStartClock(2);
  BusRecorder recorder(m.pc().bus(), m.pc().scheduler());
  m.cpu().Wait(machine::kPicosecondsPerSecond);
  EXPECT_EQ(m.data().SyncTicks, 500u);
  for (const auto& a : recorder.Accesses()) EXPECT_NE(a.port, kVoiceSelect);
}

}  // namespace
}  // namespace show
