#include "show/player/player_clock.h"

#include <algorithm>

#include "show/gus/gus_driver.h"
#include "show/player/volume_pitch.h"

namespace show {

namespace {

constexpr std::uint16_t kPcTimerModulus = 64009;
constexpr std::uint16_t kCardTimerModulus = 64000;
constexpr std::uint16_t kStartIncrement = 6400;
constexpr std::uint16_t kTimerDivisor = 2386;  // 1193182 / 2386 = 500.076 Hz
constexpr std::uint8_t kPcTimerVector = 0x08;
constexpr std::uint16_t kPicMaster = 0x20;
constexpr std::uint16_t kPicMasterMask = 0x21;
constexpr std::uint16_t kPicSlave = 0xA0;
constexpr std::uint16_t kPicSlaveMask = 0xA1;
constexpr std::uint8_t kEndOfInterrupt = 0x20;

}  // namespace

PlayerClock::PlayerClock(machine::Cpu& cpu, PlayerData& data, GusDriver& gus, Sequencer& sequencer)
    : cpu_(cpu), data_(data), gus_(gus), sequencer_(sequencer) {
  pc_timer_handler_ = cpu_.RegisterHandler(
      "player clock (PC timer)", [this](machine::Registers& regs) { PcTimerInterrupt(regs); });
  card_timer_handler_ = cpu_.RegisterHandler("player clock (card timer)",
                                             [this](machine::Registers&) { CardTimerInterrupt(); });
  poll_clock_ =
      cpu_.RegisterHandler("PlayerPollClock", [this](machine::Registers&) { PlayerPollClock(); });
}

machine::FarPtr PlayerClock::PlayerStartClock(std::uint16_t flags) {
  data_.SyncTicks = 0;
  std::uint16_t base = data_.GusConfig.CardPort;
  if ((flags & kClockPolled) != 0) {
    // The caller's rate r must keep 128000 / r within 16 bits.
    std::uint16_t rate = std::max<std::uint16_t>(flags & 0xFF, 2);
    data_.Clock = ClockMode::Polled;
    data_.ChainFlag = 0;
    data_.TempoModulus = static_cast<std::uint16_t>(rate * 128);
    data_.PolledScale = static_cast<std::uint16_t>(128000 / rate);
    data_.TempoAccumulator = static_cast<std::uint16_t>(data_.TempoModulus / 2);
    data_.TempoIncrement = static_cast<std::uint16_t>((896u * data_.PolledScale) >> 8);
    ApplyPans(gus_, data_);
    cpu_.Out8(base, 0x00);
    return poll_clock_;
  }
  cpu_.Cli();
  if ((flags & kClockCardTimer) != 0) {
    StartCardTimer();
  } else {
    StartPcTimer(flags);
  }
  data_.ChainAccumulator = 0;
  data_.ChainStep = kTimerDivisor;
  data_.TempoAccumulator = data_.TempoModulus;
  data_.TempoIncrement = kStartIncrement;
  ApplyPans(gus_, data_);
  cpu_.Out8(base, 0x00);
  cpu_.Sti();
  return {};
}

void PlayerClock::StartPcTimer(std::uint16_t flags) {
  data_.Clock = ClockMode::PcTimer;
  data_.ChainFlag = (flags & kClockChain) != 0 ? 1 : 0;
  data_.TempoModulus = kPcTimerModulus;
  cpu_.Out8(0x43, 0x36);  // channel 0, low then high byte, mode 3, binary
  cpu_.Out8(0x40, kTimerDivisor & 0xFF);
  cpu_.Out8(0x40, kTimerDivisor >> 8);
  data_.AcknowledgePort = kPicMaster;
  InstallHandler(kPcTimerVector, pc_timer_handler_);
}

void PlayerClock::StartCardTimer() {
  data_.Clock = ClockMode::CardTimer;
  data_.ChainFlag = 0;
  std::uint8_t line = data_.GusConfig.CardIrq;
  std::uint8_t vector = 0;
  if (line < 8) {
    vector = static_cast<std::uint8_t>(line + 0x08);
    data_.AcknowledgePort = kPicMaster;
  } else {
    vector = static_cast<std::uint8_t>(line + 0x68);
    data_.AcknowledgePort = kPicSlave;
  }
  data_.TempoModulus = kCardTimerModulus;
  CardWrite(0x000, 0x1A);
  CardWrite(0x00B, 0x24);
  CardWrite(0x103, 0x46);  // timer 1 count
  CardWrite(0x105, 0xFE);
  CardWrite(0x103, 0x45);  // timer control: timer 1 interrupt on
  CardWrite(0x105, 0x02);
  if (line < 8) {
    std::uint8_t mask = cpu_.In8(kPicMasterMask);
    cpu_.Out8(kPicMasterMask, static_cast<std::uint8_t>(mask & ~(1u << line)));
  } else {
    // A line on the second controller reaches the processor through the first one's line 2.
    std::uint8_t mask = cpu_.In8(kPicSlaveMask);
    cpu_.Out8(kPicSlaveMask, static_cast<std::uint8_t>(mask & ~(1u << (line - 8))));
    mask = cpu_.In8(kPicMasterMask);
    cpu_.Out8(kPicMasterMask, static_cast<std::uint8_t>(mask & ~(1u << 2)));
  }
  CardWrite(0x000, 0x0A);
  CardWrite(0x008, 0x04);
  CardWrite(0x009, 0x01);  // start timer 1
  InstallHandler(vector, card_timer_handler_);
}

void PlayerClock::InstallHandler(std::uint8_t vector, machine::FarPtr handler) {
  data_.ClockVector = vector;
  data_.PreviousHandler = cpu_.ReadVector(vector);
  cpu_.WriteVector(vector, handler);
}

void PlayerClock::PlayerStopClock() {
  if (data_.Clock == ClockMode::PcTimer || data_.Clock == ClockMode::CardTimer) {
    cpu_.Cli();
    if (data_.Clock == ClockMode::PcTimer) {
      cpu_.Out8(0x43, 0x36);
      cpu_.Out8(0x40, 0x00);  // divisor 65536: 18.2065 interrupts per second
      cpu_.Out8(0x40, 0x00);
    }
    cpu_.WriteVector(data_.ClockVector, data_.PreviousHandler);
    cpu_.Sti();
  }
  data_.Clock = ClockMode::Stopped;
  gus_.GusReset();
}

void PlayerClock::ClockStep() {
  std::uint16_t before = data_.TempoAccumulator;
  data_.TempoAccumulator = static_cast<std::uint16_t>(before - data_.TempoIncrement);
  if (before >= data_.TempoIncrement) return;  // no borrow
  data_.TempoAccumulator = static_cast<std::uint16_t>(data_.TempoAccumulator + data_.TempoModulus);
  Tick();
}

// TickRoutines, indexed by ModuleFormat: the sequencer for the MOD family; an MTM module runs
// the clock but plays nothing.
void PlayerClock::Tick() {
  if (data_.ModuleFormat == kModuleFormatMod) sequencer_.SequencerTick();
}

void PlayerClock::PcTimerInterrupt(machine::Registers& regs) {
  data_.SyncTicks += 1;
  ClockStep();
  if (data_.ChainFlag != 0) {
    auto sum = static_cast<std::uint32_t>(data_.ChainAccumulator) + data_.ChainStep;
    data_.ChainAccumulator = static_cast<std::uint16_t>(sum);
    if (sum > 0xFFFF) {
      // The previous handler keeps the system's time and acknowledges the interrupt itself.
      cpu_.CallFar(data_.PreviousHandler, regs);
      return;
    }
  }
  cpu_.Out8(kPicMaster, kEndOfInterrupt);
}

void PlayerClock::CardTimerInterrupt() {
  ClockStep();
  CardWrite(0x103, 0x46);  // re-arm timer 1
  CardWrite(0x104, 0x00);
  CardWrite(0x009, 0x01);
  cpu_.Out8(data_.AcknowledgePort, kEndOfInterrupt);
  // A line on the second controller is also in service on the first one's line 2.
  if (data_.AcknowledgePort == kPicSlave) cpu_.Out8(kPicMaster, kEndOfInterrupt);
}

void PlayerClock::CardWrite(std::uint16_t offset, std::uint8_t value) {
  cpu_.Out8(static_cast<std::uint16_t>(data_.GusConfig.CardPort + offset), value);
}

}  // namespace show
