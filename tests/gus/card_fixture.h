#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "machine/machine.h"

namespace machine::gus_test {

// Named card registers for the tests.
inline constexpr std::uint8_t kControl = 0x00, kFrequency = 0x01, kLoopStartHigh = 0x02,
                              kEndHigh = 0x04, kRampRate = 0x06, kRampStart = 0x07, kRampEnd = 0x08,
                              kVolume = 0x09, kPositionHigh = 0x0A, kPan = 0x0C,
                              kRampControl = 0x0D, kActiveVoices = 0x0E, kTimerControl = 0x45,
                              kTimer1Count = 0x46, kReset = 0x4C;

// A machine with a card, driven through its ports as a program would (each access costs one
// bus cycle of virtual time).
class CardFixture {
 public:
  explicit CardFixture(UltrasoundConfig card = {}) : machine_(Config(card)), cpu_(machine_.cpu()) {
    base_ = card.base_port;
  }

  Machine& machine() { return machine_; }
  Cpu& cpu() { return cpu_; }
  Gus& gus() { return *machine_.gus(); }
  std::uint16_t Port(std::uint16_t offset) const {
    return static_cast<std::uint16_t>(base_ + offset);
  }

  void Reg8(std::uint8_t reg, std::uint8_t value) {
    cpu_.Out8(Port(0x103), reg);
    cpu_.Out8(Port(0x105), value);
  }
  void Reg16(std::uint8_t reg, std::uint16_t value) {
    cpu_.Out8(Port(0x103), reg);
    cpu_.Out16(Port(0x104), value);
  }
  std::uint16_t Read16(std::uint8_t reg) {
    cpu_.Out8(Port(0x103), reg);
    return cpu_.In16(Port(0x104));
  }
  std::uint8_t Read8(std::uint8_t reg) {
    cpu_.Out8(Port(0x103), reg);
    return cpu_.In8(Port(0x105));
  }
  void Voice(std::uint8_t voice) { cpu_.Out8(Port(0x102), voice); }

  void SetDram(std::uint32_t address) {
    Reg16(0x43, static_cast<std::uint16_t>(address));
    Reg8(0x44, static_cast<std::uint8_t>(address >> 16));
  }
  void Poke(std::uint32_t address, std::uint8_t value) {
    SetDram(address);
    cpu_.Out8(Port(0x107), value);
  }
  std::uint8_t Peek(std::uint32_t address) {
    SetDram(address);
    return cpu_.In8(Port(0x107));
  }
  void PokeBytes(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) Poke(address++, b);
  }

  // Running, DAC on, line out on: the card is heard.
  void Power(std::uint8_t active_voices = 14) {
    Reg8(kReset, 0x07);
    Reg8(kActiveVoices, active_voices);
    cpu_.Out8(Port(0), 0x00);
  }

  // A voice address in the 29-bit register form (byte address, 4-bit fraction 0).
  void Address(std::uint8_t high_reg, std::uint32_t address) {
    Reg16(high_reg, static_cast<std::uint16_t>((address >> 7) & 0x1FFF));
    Reg16(static_cast<std::uint8_t>(high_reg + 1),
          static_cast<std::uint16_t>((address & 0x7F) << 9));
  }

  // Programs a voice and starts it with `control` (loop, 16-bit) as its running control.
  void Play(std::uint8_t voice, std::uint32_t start, std::uint32_t loop_start, std::uint32_t end,
            std::uint16_t frequency, std::uint16_t volume, std::uint8_t pan, std::uint8_t control) {
    Voice(voice);
    Reg8(kControl, static_cast<std::uint8_t>(control | 3));
    Reg16(kFrequency, frequency);
    Reg16(kVolume, volume);
    Reg8(kPan, pan);
    Address(kLoopStartHigh, loop_start);
    Address(kEndHigh, end);
    Address(kPositionHigh, start);
    Reg8(kControl, control);
  }

  // All output blocks since the last call.
  std::vector<AudioBlock> TakeBlocks() {
    std::vector<AudioBlock> blocks;
    gus().TakeOutput(blocks);
    return blocks;
  }
  // All samples since the last call, of whatever rate.
  std::vector<StereoSample> TakeSamples() {
    std::vector<StereoSample> samples;
    for (AudioBlock& block : TakeBlocks()) {
      samples.insert(samples.end(), block.samples.begin(), block.samples.end());
    }
    return samples;
  }

 private:
  static MachineConfig Config(const UltrasoundConfig& card) {
    MachineConfig config;
    config.ultrasound = card;
    return config;
  }

  Machine machine_;
  Cpu& cpu_;
  std::uint16_t base_ = 0x240;
};

}  // namespace machine::gus_test
