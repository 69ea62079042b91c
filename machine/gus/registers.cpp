// The GF1's register file: voice registers 00h-0Dh (read as 80h-8Dh) of the selected voice,
// and the global registers.
#include <algorithm>

#include "machine/gus/gus.h"

namespace machine {

namespace {
constexpr std::uint8_t kActiveVoices = 0x0E;
constexpr std::uint8_t kActiveVoicesRead = 0x8E;
constexpr std::uint8_t kVoiceIrqSource = 0x8F;
constexpr std::uint8_t kDmaControl = 0x41;
constexpr std::uint8_t kDmaAddress = 0x42;
constexpr std::uint8_t kDramAddressLow = 0x43;
constexpr std::uint8_t kDramAddressHigh = 0x44;
constexpr std::uint8_t kTimerControl = 0x45;
constexpr std::uint8_t kTimer1Count = 0x46;
constexpr std::uint8_t kTimer2Count = 0x47;
constexpr std::uint8_t kSamplingControl = 0x49;
constexpr std::uint8_t kReset = 0x4C;

constexpr std::uint8_t kRun = 0x01;
}  // namespace

bool Gus::IsWordRegister(std::uint8_t reg) {
  switch (reg) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x81:
    case 0x82:
    case 0x83:
    case 0x84:
    case 0x85:
    case 0x89:
    case 0x8A:
    case 0x8B:
    case kDmaAddress:
    case kDramAddressLow:
      return true;
    default:
      return false;
  }
}

void Gus::WriteRegister(std::uint8_t reg, std::uint16_t value) {
  auto byte = static_cast<std::uint8_t>(value);
  if (reg < kActiveVoices) {
    RenderToNow();
    voices_[voice_select_ & 0x1F].Write(reg, value);
    return;
  }
  switch (reg) {
    case kActiveVoices:
      // Our card takes the number of active voices itself (14..32), as the program expects.
      SetActiveVoices(std::clamp<int>(byte, kMinActiveVoices, kVoices));
      // Quirk of the GF1: the data byte also lands in the register-select latch.
      register_select_ = byte;
      break;
    case kDmaControl:
      dma_control_ = byte;
      break;
    case kDmaAddress:
      dma_address_ = value;
      break;
    case kDramAddressLow:
      dram_address_ = (dram_address_ & 0xF0000) | value;
      break;
    case kDramAddressHigh:
      dram_address_ = (dram_address_ & 0x0FFFF) | (std::uint32_t{byte & 0x0Fu} << 16);
      break;
    case kTimerControl:
      timers_.WriteControl(byte);
      break;
    case kTimer1Count:
      timers_.WriteCount(0, byte);
      break;
    case kTimer2Count:
      timers_.WriteCount(1, byte);
      break;
    case kSamplingControl:
      sampling_control_ = byte;
      break;
    case kReset:
      WriteReset(byte);
      break;
    default:
      break;
  }
}

std::uint16_t Gus::ReadRegister(std::uint8_t reg) {
  if (reg >= 0x80 && reg < kActiveVoicesRead) {
    RenderToNow();  // position, stop bits and ramped volume as they are now
    return voices_[voice_select_ & 0x1F].Read(reg);
  }
  switch (reg) {
    case kActiveVoicesRead:
      return static_cast<std::uint16_t>(0xE0 | (ActiveVoices() - 1));
    case kVoiceIrqSource:
      return 0xE0;  // no voice interrupt pending
    case kDmaControl:
      return dma_control_;
    case kDmaAddress:
      return dma_address_;
    case kDramAddressLow:
      return static_cast<std::uint16_t>(dram_address_);
    case kDramAddressHigh:
      return static_cast<std::uint16_t>(dram_address_ >> 16);
    case kTimerControl:
      return timers_.Control();
    case kSamplingControl:
      return sampling_control_;
    case kReset:
      return reset_;
    default:
      return 0;
  }
}

void Gus::WriteReset(std::uint8_t value) {
  RenderToNow();
  reset_ = value & 0x07;
  if (value & kRun) return;
  // Bit 0 clear: the synthesizer halts; all voices stop, silent and centred, timers and
  // their interrupt status clear, and the card falls back to 14 voices.
  for (gus::Voice& voice : voices_) voice.Reset();
  timers_.Reset();
  SetActiveVoices(kMinActiveVoices);
}

void Gus::SetActiveVoices(int voices) {
  if (voices == clock_.Voices()) return;
  RenderToNow();
  clock_.Restart(scheduler_.Now(), voices);
  if (!pending_.back().samples.empty()) pending_.emplace_back();
  clock_.DescribeRate(pending_.back());
}

}  // namespace machine
