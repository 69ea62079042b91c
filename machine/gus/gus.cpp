#include "machine/gus/gus.h"

namespace machine {

namespace {
// Port offsets from the base port.
constexpr std::uint16_t kMixControl = 0x000;
constexpr std::uint16_t kIrqStatus = 0x006;
constexpr std::uint16_t kAdlibIndex = 0x008;
constexpr std::uint16_t kAdlibData = 0x009;
constexpr std::uint16_t kAdlibIndexReadBack = 0x00A;
constexpr std::uint16_t kLatch = 0x00B;
constexpr std::uint16_t kVoiceSelect = 0x102;
constexpr std::uint16_t kRegisterSelect = 0x103;
constexpr std::uint16_t kDataLow = 0x104;
constexpr std::uint16_t kDataHigh = 0x105;
constexpr std::uint16_t kBoardRevision = 0x106;
constexpr std::uint16_t kDramData = 0x107;

// Mix control bits.
constexpr std::uint8_t kLatchesEnabled = 0x08;
constexpr std::uint8_t kSelectIrqLatch = 0x40;
}  // namespace

Gus::Gus(Scheduler& scheduler, IoBus& bus, Pic& pic, const UltrasoundConfig& config)
    : scheduler_(scheduler),
      bus_(bus),
      pic_(pic),
      base_(config.base_port),
      irq_(config.irq),
      memory_(config.memory_kb),
      timers_(scheduler, [this] { UpdateIrqLine(); }) {
  for (gus::Voice& voice : voices_) voice.Reset();
  clock_.Restart(scheduler_.Now(), kMinActiveVoices);
  clock_.DescribeRate(pending_.emplace_back());
  bus_.Claim(base_, static_cast<std::uint16_t>(base_ + 0x0F), this);
  bus_.Claim(static_cast<std::uint16_t>(base_ + 0x100), static_cast<std::uint16_t>(base_ + 0x107),
             this);
}

Gus::~Gus() {
  bus_.Release(base_, static_cast<std::uint16_t>(base_ + 0x0F));
  bus_.Release(static_cast<std::uint16_t>(base_ + 0x100),
               static_cast<std::uint16_t>(base_ + 0x107));
}

std::uint8_t Gus::In8(std::uint16_t port) {
  switch (static_cast<std::uint16_t>(port - base_)) {
    case kIrqStatus:
      return timers_.IrqStatus();
    case kAdlibIndex:
      return timers_.AdlibStatus();
    case kAdlibIndexReadBack:
      return timers_.AdlibIndex();
    case kVoiceSelect:
      return voice_select_;
    case kRegisterSelect:
      return register_select_;
    case kDataLow:
      // The low byte of a 16-bit register; 8-bit registers read 0 here.
      if (!IsWordRegister(register_select_)) return 0;
      return static_cast<std::uint8_t>(ReadRegister(register_select_));
    case kDataHigh: {
      std::uint16_t value = ReadRegister(register_select_);
      return static_cast<std::uint8_t>(IsWordRegister(register_select_) ? value >> 8 : value);
    }
    case kBoardRevision:
      return 0xFF;  // a Classic card from before revision 3.7
    case kDramData:
      return memory_.Read(dram_address_);
    default:
      return 0xFF;
  }
}

void Gus::Out8(std::uint16_t port, std::uint8_t value) {
  auto offset = static_cast<std::uint16_t>(port - base_);
  if (offset == kLatch) {
    WriteLatch(value);
    return;
  }
  latch_armed_ = false;
  switch (offset) {
    case kMixControl:
      WriteMixControl(value);
      break;
    case kAdlibIndex:
      timers_.WriteAdlibIndex(value);
      break;
    case kAdlibData:
      timers_.WriteAdlibData(value);
      break;
    case kVoiceSelect:
      voice_select_ = value;
      break;
    case kRegisterSelect:
      register_select_ = value;
      break;
    case kDataLow:
      data_low_ = value;
      break;
    case kDataHigh:
      if (IsWordRegister(register_select_)) {
        WriteRegister(register_select_, static_cast<std::uint16_t>((value << 8) | data_low_));
      } else {
        WriteRegister(register_select_, value);
      }
      break;
    case kDramData:
      RenderToNow();  // a playing voice may be reading this byte
      memory_.Write(dram_address_, value);
      break;
    default:
      break;
  }
}

std::uint16_t Gus::In16(std::uint16_t port) {
  if (port - base_ != kDataLow) return IoDevice::In16(port);
  std::uint16_t value = ReadRegister(register_select_);
  return IsWordRegister(register_select_) ? value : static_cast<std::uint16_t>(value << 8);
}

void Gus::Out16(std::uint16_t port, std::uint16_t value) {
  if (port - base_ != kDataLow) {
    IoDevice::Out16(port, value);
    return;
  }
  // One access: the whole word for a 16-bit register, the high byte for an 8-bit one.
  latch_armed_ = false;
  data_low_ = static_cast<std::uint8_t>(value);
  WriteRegister(register_select_,
                IsWordRegister(register_select_) ? value : static_cast<std::uint16_t>(value >> 8));
}

void Gus::WriteMixControl(std::uint8_t value) {
  RenderToNow();  // line out on or off
  mix_control_ = value;
  latch_armed_ = true;
  UpdateIrqLine();
}

void Gus::WriteLatch(std::uint8_t value) {
  if (!latch_armed_) return;
  latch_armed_ = false;
  // The machine's configuration fixes the interrupt line; the latch is kept for reading only.
  if (mix_control_ & kSelectIrqLatch) {
    irq_latch_ = value;
  } else {
    dma_latch_ = value;
  }
}

void Gus::UpdateIrqLine() {
  // Interrupts reach the bus only while mix control enables the latches.
  bool level = (mix_control_ & kLatchesEnabled) && timers_.IrqStatus() != 0;
  if (level && !irq_level_ && irq_ >= 0 && irq_ < 16) pic_.RaiseIrq(irq_);
  irq_level_ = level;
}

}  // namespace machine
