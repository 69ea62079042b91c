#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "machine/cpu.h"
#include "machine/far_pointer.h"

namespace show {

// Expands a PackedPicture (16-bit length N, then LZW codes of growing width, most significant
// bit first, an all-ones code as the widen escape, no clear and no end code) into machine
// memory. The dictionary and the state are the decoder's own data, set up afresh on every call.
class PictureDecoder {
 public:
  static constexpr std::uint16_t kMaxEntry = 4095;
  static constexpr std::uint8_t kFirstWidth = 9;
  static constexpr std::uint8_t kLastWidth = 12;

  explicit PictureDecoder(machine::Cpu& cpu) : cpu_(cpu) {}

  // Decodes the record whose Length field is at `record` to `destination`, offsets advancing
  // with 16-bit arithmetic inside the destination's segment. `room_bytes` (at most 65,536) is
  // the size of the destination: a stream that is invalid (a code above the highest entry
  // plus one, a widening past 12 bits, a string longer than the room left) stops there
  // without writing outside it.
  void Decode(machine::FarPtr record, machine::FarPtr destination,
              std::uint32_t room_bytes = 0x10000);
  // The same with the record in the caller's own (compiled-in) data rather than in machine
  // memory. Offsets into it advance with 16-bit arithmetic; bytes past its end read as 0.
  void Decode(std::span<const std::uint8_t> record, machine::FarPtr destination,
              std::uint32_t room_bytes = 0x10000);

  // The state the last call left, in the decoder's data.
  std::uint16_t written() const { return written_; }
  std::uint16_t highest_entry() const { return highest_entry_; }
  std::uint8_t width() const { return width_; }
  // Whether the last call stopped on an invalid stream before reaching N bytes.
  bool stopped_invalid() const { return stopped_invalid_; }

 private:
  struct Entry {
    std::uint16_t prefix = 0;
    std::uint8_t final_byte = 0;
  };

  void Initialise(std::uint16_t total, machine::FarPtr source, machine::FarPtr destination);
  void Run(std::uint32_t room_bytes);
  std::uint8_t NextSourceByte();
  // Reads one code, taking widen escapes on the way; false when the stream widens past 12 bits.
  bool ReadCode(std::uint16_t& code);
  void GiveOutEntry(std::uint16_t prefix, std::uint8_t final_byte);
  // First byte of a code's string; false when its chain does not end in a byte.
  bool FirstByte(std::uint16_t code, std::uint8_t& first) const;
  // Writes a code's string; false (nothing written) when it does not fit the room left.
  bool WriteString(std::uint16_t code);

  machine::Cpu& cpu_;

  // The decoder's data segment: the dictionary, then the state.
  std::array<Entry, kMaxEntry + 1> dictionary_{};
  std::uint8_t pending_bits_ = 0;
  std::uint8_t pending_count_ = 0;
  std::uint8_t width_ = kFirstWidth;
  machine::FarPtr destination_{};
  machine::FarPtr source_{};
  std::uint16_t highest_entry_ = 255;
  std::uint16_t previous_code_ = 0;
  std::uint16_t current_code_ = 0;
  std::uint16_t written_ = 0;
  std::uint16_t total_ = 0;
  std::uint16_t string_length_ = 0;

  // Guards of our own for invalid streams.
  std::uint32_t room_left_ = 0;
  std::span<const std::uint8_t> host_record_;  // empty: the record is in machine memory
  bool stopped_invalid_ = false;
  std::array<std::uint8_t, kMaxEntry + 1> string_stack_{};
};

}  // namespace show
