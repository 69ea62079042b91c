#pragma once

#include <cstdint>

#include "machine/vga/vga_registers.h"

namespace machine {

// The CRT controller's vertical address generation: the row address (in counter units)
// and the row scan counter for each displayed scan line. The row scan counter starts at the
// preset row scan and counts to the maximum scan line; then the row address advances by
// 2 x Offset. Double scan (CR09 bit 7) shows every line twice. At the line compare line the
// address restarts at 0 (split screen).
class RowWalker {
 public:
  RowWalker(const VgaRegisters& regs, std::uint32_t start_address)
      : row_address_(start_address),
        row_scan_(regs.PresetRowScan()),
        max_scan_line_(regs.MaxScanLine()),
        row_step_(2u * static_cast<std::uint32_t>(regs.Offset())),
        line_compare_(regs.LineCompare()),
        double_scan_(regs.DoubleScan()) {}

  std::uint32_t row_address() const { return row_address_; }
  int row_scan() const { return row_scan_; }

  // True on the line where the split screen begins; the walker has restarted at address 0.
  bool EnterLine(int line) {
    if (line != line_compare_) return false;
    row_address_ = 0;
    row_scan_ = 0;
    second_half_ = false;
    return true;
  }

  void NextLine() {
    if (double_scan_) {
      second_half_ = !second_half_;
      if (second_half_) return;
    }
    if (row_scan_ == max_scan_line_) {
      row_scan_ = 0;
      row_address_ += row_step_;
    } else {
      row_scan_ = (row_scan_ + 1) & 0x1F;
    }
  }

 private:
  std::uint32_t row_address_;
  int row_scan_;
  int max_scan_line_;
  std::uint32_t row_step_;
  int line_compare_;
  bool double_scan_;
  bool second_half_ = false;
};

// Plane offset the CRT controller fetches for counter value c (CR14 bit 6, then CR17 bit 6).
class CrtcAddressing {
 public:
  explicit CrtcAddressing(const VgaRegisters& regs)
      : mode_(regs.DoublewordMode() ? kDoubleword
              : regs.ByteMode()     ? kByte
                                    : kWord),
        wrap_shift_(regs.WrapBit15() ? 15 : 13) {}

  std::uint16_t operator()(std::uint32_t c) const {
    switch (mode_) {
      case kDoubleword:
        return static_cast<std::uint16_t>(c << 2);
      case kByte:
        return static_cast<std::uint16_t>(c);
      default:
        return static_cast<std::uint16_t>((c << 1) | ((c >> wrap_shift_) & 1));
    }
  }

 private:
  enum Mode { kDoubleword, kByte, kWord };
  Mode mode_;
  int wrap_shift_;
};

}  // namespace machine
