#include "machine/bios/bios_system.h"

#include <string>

#include "machine/bios/bios_data_area.h"

namespace machine {

namespace {
constexpr std::uint16_t kMasterCommand = 0x20;
constexpr std::uint16_t kSlaveCommand = 0xA0;
constexpr std::uint8_t kNonSpecificEoi = 0x20;
constexpr std::uint8_t kSpecificEoi = 0x60;
constexpr std::uint8_t kReadIsr = 0x0B;
constexpr std::uint8_t kReadIrr = 0x0A;

constexpr std::uint8_t kTimerVector = 0x08;
constexpr std::uint8_t kKeyboardVector = 0x09;
constexpr std::uint8_t kUserTickVector = 0x1C;
constexpr std::uint8_t kSlaveVectorBase = 0x70;
constexpr int kRedirectedLine = 9;  // IRQ 9 stands in for the XT's IRQ 2
}  // namespace

BiosSystem::BiosSystem(Cpu& cpu, Pic& pic, Pit& pit, KeyboardController&) : cpu_(cpu) {
  InstallVectors();

  Memory& memory = cpu_.memory();
  memory.Write32(bda::kTickCount, 0);
  memory.Write8(bda::kMidnightFlag, 0);
  memory.Write16(bda::kKeyboardHead, bda::kKeyboardRingStart);
  memory.Write16(bda::kKeyboardTail, bda::kKeyboardRingStart);
  memory.Write16(bda::kKeyboardRingStartPointer, bda::kKeyboardRingStart);
  memory.Write16(bda::kKeyboardRingEndPointer, bda::kKeyboardRingEnd);

  // Programmed directly on the chips: POST takes no time on the machine's clock.
  pic.Out8(0x21, kMasterMask);
  pic.Out8(0xA1, kSlaveMask);
  pit.Out8(0x43, 0x36);  // counter 0, LSB then MSB, mode 3
  pit.Out8(0x40, 0x00);  // divisor 0 = 65536
  pit.Out8(0x40, 0x00);
}

std::uint32_t BiosSystem::TickCount() {
  return cpu_.memory().Read32(bda::kTickCount);
}

void BiosSystem::InstallVectors() {
  FarPtr iret = cpu_.RegisterHandler("BIOS iret", [](Registers&) {});
  for (int vector = 0; vector < 256; ++vector) {
    cpu_.WriteVector(static_cast<std::uint8_t>(vector), iret);
  }
  cpu_.WriteVector(kTimerVector, cpu_.RegisterHandler("BIOS int 08h timer",
                                                      [this](Registers&) { TimerInterrupt(); }));
  cpu_.WriteVector(
      kKeyboardVector,
      cpu_.RegisterHandler("BIOS int 09h keyboard", [this](Registers&) { KeyboardInterrupt(); }));
  for (int line = 2; line < 8; ++line) {
    cpu_.WriteVector(
        static_cast<std::uint8_t>(kTimerVector + line),
        cpu_.RegisterHandler("BIOS IRQ " + std::to_string(line),
                             [this, line](Registers&) { UnexpectedMasterInterrupt(line); }));
  }
  for (int line = 8; line < 16; ++line) {
    cpu_.WriteVector(static_cast<std::uint8_t>(kSlaveVectorBase + line - 8),
                     cpu_.RegisterHandler("BIOS IRQ " + std::to_string(line),
                                          [this, line](Registers&) { SlaveInterrupt(line); }));
  }
}

void BiosSystem::TimerInterrupt() {
  Memory& memory = cpu_.memory();
  std::uint32_t ticks = memory.Read32(bda::kTickCount) + 1;
  if (ticks >= bda::kTicksPerDay) {
    ticks = 0;
    memory.Write8(bda::kMidnightFlag, 1);
  }
  memory.Write32(bda::kTickCount, ticks);
  if (std::uint8_t motor = memory.Read8(bda::kMotorTimeout); motor != 0) {
    memory.Write8(bda::kMotorTimeout, static_cast<std::uint8_t>(motor - 1));
  }
  Registers user_regs;
  cpu_.Int(kUserTickVector, user_regs);
  cpu_.Out8(kMasterCommand, kNonSpecificEoi);
}

void BiosSystem::KeyboardInterrupt() {
  cpu_.In8(0x60);
  cpu_.Out8(kMasterCommand, kNonSpecificEoi);
}

void BiosSystem::UnexpectedMasterInterrupt(int line) {
  cpu_.Out8(kMasterCommand, kReadIsr);
  std::uint8_t in_service = cpu_.In8(kMasterCommand);
  cpu_.Out8(kMasterCommand, kReadIrr);
  if (in_service & (1u << line)) {
    cpu_.Out8(kMasterCommand, static_cast<std::uint8_t>(kSpecificEoi | line));
  }
}

void BiosSystem::SlaveInterrupt(int line) {
  cpu_.Out8(kSlaveCommand, kNonSpecificEoi);
  if (line == kRedirectedLine) {
    Registers regs;
    cpu_.Int(kTimerVector + 2, regs);  // int 0Ah acknowledges the master
    return;
  }
  cpu_.Out8(kMasterCommand, kNonSpecificEoi);
}

}  // namespace machine
