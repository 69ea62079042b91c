#pragma once

#include <cstdint>
#include <optional>

#include "machine/cpu.h"
#include "machine/far_pointer.h"

namespace show {

// The register form of a card address: two 16-bit words for a voice's address registers.
struct GusAddressPair {
  std::uint16_t high = 0;  // address bits 19..7 in bits 12..0
  std::uint16_t low = 0;   // address bits 6..0 in bits 15..9; the fraction bits 8..0 are 0
  friend constexpr bool operator==(GusAddressPair, GusAddressPair) = default;
};

constexpr GusAddressPair GusAddressWords(std::uint32_t address) {
  return {static_cast<std::uint16_t>((address >> 7) & 0x1FFF),
          static_cast<std::uint16_t>((address & 0x7F) << 9)};
}

// The driver's own static data. Once PlayerInit has found the card these equal the
// configuration's CardPort and CardMemoryKB.
struct GusDriverData {
  std::uint16_t DriverPort = 0;
  std::uint16_t DriverMemoryKB = 0;
};

// What GusInit returns when the card was found, reset and sized.
struct GusInitResult {
  std::uint16_t memory_kb = 0;
  std::uint16_t port = 0;
};

// The Ultrasound driver: finding, sizing and resetting the card, its voice registers, and the
// upload of samples into card memory. Every operation works at DriverPort; a register is
// written as its index to base + 103h, then the value to base + 104h (16-bit) or base + 105h
// (8-bit). None of the voice and memory operations can fail.
class GusDriver {
 public:
  // GusInit mode bit 0: test the given port only (clear: probe).
  static constexpr std::uint16_t kInitTestPort = 0x0001;

  explicit GusDriver(machine::Cpu& cpu) : cpu_(cpu) {}

  GusDriverData& data() { return data_; }
  const GusDriverData& data() const { return data_; }

  // Finds the card (at `port` or by probing), resets and sizes it; nullopt when none answers.
  std::optional<GusInitResult> GusInit(std::uint16_t mode, std::uint16_t port);
  // Whether a card answers at DriverPort: a byte written to card memory 0 reads back.
  bool GusTestPort();
  // DriverPort := the first of 210h..260h where a card answers; false if none does.
  bool GusProbe();
  // Counts the banks that answer after bank 0, up to the first that does not.
  std::uint16_t GusMemorySize();
  // Whether a byte written at `address` reads back (the byte stays overwritten).
  bool GusTestBank(std::uint32_t address);
  void GusRun();
  // The card's quiet running state: all voices and their ramps stopped, 14 voices.
  void GusReset();
  void GusSetDramAddress(std::uint32_t address);

  void GusSelectVoice(std::uint8_t voice);
  void GusSetVoiceControl(std::uint8_t control);
  void GusSetFrequency(std::uint16_t value);
  void GusSetVolume(std::uint16_t value);
  void GusSetPan(std::uint8_t pan);
  // Loop start, end and position of the selected voice, in that order, each in register form.
  void GusSetVoiceAddresses(std::uint32_t start, std::uint32_t loop_start, std::uint32_t end);
  // Copies `count` bytes from machine memory at `source` into card memory from
  // `card_address` on, through the card memory data port.
  void GusUpload(machine::FarPtr source, std::uint32_t count, std::uint32_t card_address);

 private:
  std::uint16_t Port(std::uint16_t offset) const {
    return static_cast<std::uint16_t>(data_.DriverPort + offset);
  }
  void WriteRegister8(std::uint8_t reg, std::uint8_t value);
  void WriteRegister16(std::uint8_t reg, std::uint16_t value);
  void WriteAddress(std::uint8_t high_reg, std::uint32_t address);

  machine::Cpu& cpu_;
  GusDriverData data_;
};

}  // namespace show
