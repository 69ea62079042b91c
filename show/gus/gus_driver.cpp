#include "show/gus/gus_driver.h"

#include <array>

#include "show/gus/gus_ports.h"

namespace show {

namespace {
constexpr std::uint8_t kTestByte = 0xAA;
constexpr std::uint8_t kRunDacIrq = 7;  // reset register: run, DAC on, interrupts on
constexpr std::uint8_t kStopVoice = 3;  // voice and ramp control: stopped
constexpr std::array<std::uint16_t, 6> kProbePorts = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260};
constexpr std::array<std::uint32_t, 3> kUpperBanks = {0x40000, 0x80000, 0xC0000};
constexpr std::uint16_t kBankKB = 256;
}  // namespace

void GusDriver::WriteRegister8(std::uint8_t reg, std::uint8_t value) {
  cpu_.Out8(Port(kGusRegisterSelect), reg);
  cpu_.Out8(Port(kGusDataHigh), value);
}

void GusDriver::WriteRegister16(std::uint8_t reg, std::uint16_t value) {
  cpu_.Out8(Port(kGusRegisterSelect), reg);
  cpu_.Out16(Port(kGusDataWord), value);
}

std::optional<GusInitResult> GusDriver::GusInit(std::uint16_t mode, std::uint16_t port) {
  if (mode & kInitTestPort) {
    data_.DriverPort = port;
    if (!GusTestPort()) return std::nullopt;
  } else if (!GusProbe()) {
    return std::nullopt;
  }
  GusReset();
  GusMemorySize();
  return GusInitResult{data_.DriverMemoryKB, data_.DriverPort};
}

bool GusDriver::GusTestPort() {
  GusRun();
  GusSetDramAddress(0);
  cpu_.Out8(Port(kGusDramData), kTestByte);
  GusSetDramAddress(0);
  return cpu_.In8(Port(kGusDramData)) == kTestByte;
}

bool GusDriver::GusProbe() {
  for (std::uint16_t port : kProbePorts) {
    data_.DriverPort = port;
    if (GusTestPort()) return true;
  }
  return false;
}

std::uint16_t GusDriver::GusMemorySize() {
  // Bank 0 is taken as present; the first bank that does not answer ends the count.
  std::uint16_t kb = kBankKB;
  for (std::uint32_t bank : kUpperBanks) {
    if (!GusTestBank(bank)) break;
    kb = static_cast<std::uint16_t>(kb + kBankKB);
  }
  data_.DriverMemoryKB = kb;
  return kb;
}

bool GusDriver::GusTestBank(std::uint32_t address) {
  GusSetDramAddress(address);
  cpu_.Out8(Port(kGusDramData), kTestByte);
  GusSetDramAddress(address);
  return cpu_.In8(Port(kGusDramData)) == kTestByte;
}

void GusDriver::GusRun() {
  WriteRegister8(kGusReset, kRunDacIrq);
}

void GusDriver::GusReset() {
  cpu_.Out8(Port(kGusMixControl), 3);
  WriteRegister8(kGusReset, kRunDacIrq);
  WriteRegister8(kGusActiveVoices, 0x20);
  for (int voice = 31; voice >= 0; --voice) {
    GusSelectVoice(static_cast<std::uint8_t>(voice));
    WriteRegister8(kGusVoiceControl, kStopVoice);
    WriteRegister8(kGusRampControl, kStopVoice);
  }
  WriteRegister8(kGusActiveVoices, 0x0E);
  cpu_.Out8(Port(kGusMixControl), 0);
}

void GusDriver::GusSetDramAddress(std::uint32_t address) {
  WriteRegister16(kGusDramAddressLow, static_cast<std::uint16_t>(address));
  WriteRegister8(kGusDramAddressHigh, static_cast<std::uint8_t>(address >> 16));
}

void GusDriver::GusSelectVoice(std::uint8_t voice) {
  cpu_.Out8(Port(kGusVoiceSelect), voice);
}

void GusDriver::GusSetVoiceControl(std::uint8_t control) {
  WriteRegister8(kGusVoiceControl, control);
}

void GusDriver::GusSetFrequency(std::uint16_t value) {
  WriteRegister16(kGusFrequency, value);
}

void GusDriver::GusSetVolume(std::uint16_t value) {
  WriteRegister16(kGusVolume, value);
}

void GusDriver::GusSetPan(std::uint8_t pan) {
  WriteRegister8(kGusPan, pan);
}

void GusDriver::WriteAddress(std::uint8_t high_reg, std::uint32_t address) {
  GusAddressPair words = GusAddressWords(address);
  WriteRegister16(high_reg, words.high);
  WriteRegister16(static_cast<std::uint8_t>(high_reg + 1), words.low);
}

void GusDriver::GusSetVoiceAddresses(std::uint32_t start, std::uint32_t loop_start,
                                     std::uint32_t end) {
  WriteAddress(kGusLoopStartHigh, loop_start);
  WriteAddress(kGusEndHigh, end);
  WriteAddress(kGusPositionHigh, start);
}

void GusDriver::GusUpload(machine::FarPtr source, std::uint32_t count, std::uint32_t card_address) {
  if (count == 0) return;
  machine::FarPtr from = source.Normalized();
  GusSetDramAddress(card_address);
  auto low = static_cast<std::uint16_t>(card_address);
  auto high = static_cast<std::uint8_t>(card_address >> 16);
  machine::Memory& memory = cpu_.memory();
  for (std::uint32_t i = 0; i < count; ++i) {
    cpu_.Out8(Port(kGusDramData), memory.Read8(from));
    ++from.offset;
    if (++low == 0) {
      ++high;
      WriteRegister8(kGusDramAddressHigh, high);
    }
    WriteRegister16(kGusDramAddressLow, low);
    // Keep the offset below 8000h so the source may be larger than 64 KB.
    if (from.offset == 0x8000) {
      from.offset = 0;
      from.segment = static_cast<std::uint16_t>(from.segment + 0x800);
    }
  }
}

}  // namespace show
