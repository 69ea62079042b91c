#include "machine/vga/dac.h"

namespace machine {

Dac::Dac() {
  for (int i = 0; i < 256; ++i) SetEntry(static_cast<std::uint8_t>(i), Entry{});
}

void Dac::WriteData(std::uint8_t value) {
  pending_[write_phase_] = value & 0x3F;
  if (++write_phase_ < 3) return;
  write_phase_ = 0;
  SetEntry(write_index_, Entry{pending_[0], pending_[1], pending_[2]});
  ++write_index_;  // wraps from FFh to 00h
}

std::uint8_t Dac::ReadData() {
  const Entry& e = entries_[read_index_];
  std::uint8_t value = read_phase_ == 0 ? e.red : read_phase_ == 1 ? e.green : e.blue;
  if (++read_phase_ == 3) {
    read_phase_ = 0;
    ++read_index_;
  }
  return value;
}

void Dac::SetEntry(std::uint8_t index, Entry entry) {
  entry.red &= 0x3F;
  entry.green &= 0x3F;
  entry.blue &= 0x3F;
  entries_[index] = entry;
  rgb_[index] = (Widen(entry.red) << 16) | (Widen(entry.green) << 8) | Widen(entry.blue);
}

}  // namespace machine
