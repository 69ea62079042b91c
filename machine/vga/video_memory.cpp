#include "machine/vga/video_memory.h"

namespace machine {

namespace {

// One bit per plane (bit p) to a byte mask per plane (byte p = FFh).
constexpr std::uint32_t ExpandPlaneBits(std::uint32_t bits) {
  std::uint32_t mask = 0;
  for (int plane = 0; plane < 4; ++plane) {
    if (bits & (1u << plane)) mask |= 0xFFu << (8 * plane);
  }
  return mask;
}

constexpr std::uint32_t Replicate(std::uint8_t value) {
  return value * 0x01010101u;
}

constexpr std::uint8_t RotateRight(std::uint8_t value, int count) {
  return static_cast<std::uint8_t>((value >> count) | (value << ((8 - count) & 7)));
}

}  // namespace

void VideoMemory::Configure(const VgaRegisters& regs) {
  switch (regs.MemoryMap()) {
    case 0:
      window_base_ = 0xA0000, window_size_ = 0x20000;
      break;
    case 1:
      window_base_ = 0xA0000, window_size_ = 0x10000;
      break;
    case 2:
      window_base_ = 0xB0000, window_size_ = 0x8000;
      break;
    default:
      window_base_ = 0xB8000, window_size_ = 0x8000;
      break;
  }
  if (regs.Chain4()) {
    addressing_ = Addressing::kChain4;
  } else if (regs.OddEven()) {
    addressing_ = Addressing::kOddEven;
  } else {
    addressing_ = Addressing::kPlanar;
  }
  map_mask_bits_ = ExpandPlaneBits(regs.MapMask());
  read_map_ = regs.ReadMapSelect();
  read_compare_ = regs.ReadModeCompare();
  write_mode_ = regs.WriteMode();
  rotate_ = regs.RotateCount();
  logical_op_ = regs.LogicalOp();
  set_reset_bits_ = ExpandPlaneBits(regs.SetReset());
  enable_set_reset_bits_ = ExpandPlaneBits(regs.EnableSetReset());
  compare_bits_ = ExpandPlaneBits(regs.ColorCompare());
  dont_care_bits_ = ExpandPlaneBits(regs.ColorDontCare());
  bit_mask_ = regs.BitMask();
  fast_write_ = write_mode_ == 0 && rotate_ == 0 && logical_op_ == 0 &&
                enable_set_reset_bits_ == 0 && bit_mask_ == 0xFF;
}

void VideoMemory::Decode(std::uint32_t address, std::uint32_t& offset, int& plane) const {
  switch (addressing_) {
    case Addressing::kChain4:
      offset = address & 0xFFFC;
      plane = static_cast<int>(address & 3);
      break;
    case Addressing::kOddEven:
      offset = address & 0xFFFE;
      plane = static_cast<int>(address & 1);
      break;
    default:
      offset = address & 0xFFFF;
      plane = -1;
      break;
  }
}

std::uint8_t VideoMemory::Read(std::uint32_t linear) {
  std::uint32_t address = linear - window_base_;
  if (address >= window_size_) return 0xFF;
  std::uint32_t offset;
  int plane;
  Decode(address, offset, plane);
  latches_ = words_[offset];
  if (read_compare_) {
    // Read mode 1: a bit is set where every plane that is not "don't care" matches the
    // colour compare value.
    std::uint32_t differ = (latches_ ^ compare_bits_) & dont_care_bits_;
    std::uint32_t any = differ | (differ >> 8) | (differ >> 16) | (differ >> 24);
    return static_cast<std::uint8_t>(~any);
  }
  if (addressing_ == Addressing::kOddEven) plane |= read_map_ & 2;
  if (plane < 0) plane = read_map_;
  return static_cast<std::uint8_t>(latches_ >> (8 * plane));
}

void VideoMemory::WriteGeneral(std::uint32_t address, std::uint8_t value) {
  std::uint32_t offset;
  int plane;
  Decode(address, offset, plane);
  std::uint32_t planes = map_mask_bits_;
  if (addressing_ == Addressing::kChain4) planes &= 0xFFu << (8 * plane);
  if (addressing_ == Addressing::kOddEven) planes &= 0x00FF00FFu << (8 * plane);

  std::uint32_t result;
  std::uint8_t bit_mask = bit_mask_;
  if (write_mode_ == 1) {
    result = latches_;  // the four latches stored as they are (plane-to-plane copy)
  } else {
    std::uint32_t data;
    switch (write_mode_) {
      case 0: {
        std::uint32_t rotated = Replicate(RotateRight(value, rotate_));
        data = (rotated & ~enable_set_reset_bits_) | (set_reset_bits_ & enable_set_reset_bits_);
        break;
      }
      case 2:
        data = ExpandPlaneBits(value & 0x0F);
        break;
      default:  // 3: the rotated byte ANDed with the bit mask selects the bits of set/reset
        bit_mask = static_cast<std::uint8_t>(RotateRight(value, rotate_) & bit_mask_);
        data = set_reset_bits_;
        break;
    }
    switch (logical_op_) {
      case 1:
        data &= latches_;
        break;
      case 2:
        data |= latches_;
        break;
      case 3:
        data ^= latches_;
        break;
      default:
        break;
    }
    std::uint32_t mask = Replicate(bit_mask);
    result = (data & mask) | (latches_ & ~mask);
  }
  std::uint32_t& word = words_[offset];
  word = (word & ~planes) | (result & planes);
}

}  // namespace machine
