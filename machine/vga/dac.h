#pragma once

#include <array>
#include <cstdint>

namespace machine {

// The VGA DAC: 256 entries of three 6-bit intensities, a write index (3C8h) and a read index
// (3C7h) that advance after every third data byte (3C9h), and the pel mask (3C6h).
class Dac {
 public:
  struct Entry {
    std::uint8_t red = 0, green = 0, blue = 0;  // 0..63
  };

  Dac();

  // 3C8h write: index for the following data writes; restarts at red.
  void SetWriteIndex(std::uint8_t index) {
    write_index_ = index;
    write_phase_ = 0;
    reading_ = false;
  }
  // 3C7h write: index for the following data reads; restarts at red.
  void SetReadIndex(std::uint8_t index) {
    read_index_ = index;
    read_phase_ = 0;
    reading_ = true;
  }
  std::uint8_t WriteIndex() const { return write_index_; }
  // 3C7h read: 00h after a write index was set, 03h after a read index.
  std::uint8_t State() const { return reading_ ? 0x03 : 0x00; }

  // 3C9h: only bits 5-0 are stored; reads return 0 in bits 7-6.
  void WriteData(std::uint8_t value);
  std::uint8_t ReadData();

  void SetEntry(std::uint8_t index, Entry entry);
  const Entry& entry(std::uint8_t index) const { return entries_[index]; }

  std::uint8_t PelMask() const { return pel_mask_; }
  void SetPelMask(std::uint8_t mask) { pel_mask_ = mask; }

  // Each entry as a monitor shows it, 0x00RRGGBB with the 6-bit values widened to 8 bits.
  const std::array<std::uint32_t, 256>& Rgb() const { return rgb_; }

  // 6-bit to 8-bit: the top bits repeated below, so 3Fh is FFh and 2Ah is AAh.
  static constexpr std::uint32_t Widen(std::uint8_t v6) {
    return static_cast<std::uint32_t>((v6 << 2) | (v6 >> 4));
  }

 private:
  std::array<Entry, 256> entries_{};
  std::array<std::uint32_t, 256> rgb_{};
  std::uint8_t pending_[3] = {0, 0, 0};
  std::uint8_t write_index_ = 0;
  std::uint8_t read_index_ = 0;
  int write_phase_ = 0;
  int read_phase_ = 0;
  bool reading_ = false;
  std::uint8_t pel_mask_ = 0xFF;
};

}  // namespace machine
