#include "show/display/picture_decoder.h"

#include <algorithm>

namespace show {

namespace {

constexpr std::uint16_t AllOnes(std::uint8_t width) {
  return static_cast<std::uint16_t>((1u << width) - 1);
}

}  // namespace

void PictureDecoder::Initialise(std::uint16_t total, machine::FarPtr source,
                                machine::FarPtr destination) {
  for (std::uint16_t i = 0; i < 256; ++i) dictionary_[i] = {i, static_cast<std::uint8_t>(i)};
  pending_bits_ = 0;
  pending_count_ = 0;
  width_ = kFirstWidth;
  highest_entry_ = 255;
  destination_ = destination;
  total_ = total;
  source_ = source;
  written_ = 0;
  string_length_ = 0;
  stopped_invalid_ = false;
}

std::uint8_t PictureDecoder::NextSourceByte() {
  std::uint8_t value;
  if (host_record_.empty()) {
    value = cpu_.memory().Read8(source_);
  } else {
    value = source_.offset < host_record_.size() ? host_record_[source_.offset] : 0;
  }
  ++source_.offset;
  return value;
}

bool PictureDecoder::ReadCode(std::uint16_t& code) {
  for (;;) {
    std::uint32_t value;
    if (pending_count_ == 0) {
      // First code only: two bytes, big-endian; the bits below the code stay pending.
      value = std::uint32_t{NextSourceByte()} << 8;
      value |= NextSourceByte();
      const std::uint8_t rest = static_cast<std::uint8_t>(16 - width_);
      pending_bits_ = static_cast<std::uint8_t>(value & ((1u << rest) - 1));
      pending_count_ = rest;
      value >>= rest;
    } else {
      value = pending_bits_;
      unsigned missing = width_ - pending_count_;
      while (missing >= 8) {
        value = (value << 8) | NextSourceByte();
        missing -= 8;
      }
      if (missing == 0) {
        // The code ended on a byte boundary: the next byte is taken whole as pending bits.
        pending_bits_ = NextSourceByte();
        pending_count_ = 8;
      } else {
        const std::uint8_t next = NextSourceByte();
        const unsigned rest = 8 - missing;
        value = (value << missing) | (next >> rest);
        pending_bits_ = static_cast<std::uint8_t>(next & ((1u << rest) - 1));
        pending_count_ = static_cast<std::uint8_t>(rest);
      }
    }
    code = static_cast<std::uint16_t>(value);
    if (code != AllOnes(width_)) return true;

    // Widen escape: no string, no entry; the number it stood for counts as used.
    if (highest_entry_ == AllOnes(width_) - 1) highest_entry_ = AllOnes(width_);
    if (width_ == kLastWidth) return false;  // no valid stream needs more than 12 bits
    ++width_;
  }
}

void PictureDecoder::GiveOutEntry(std::uint16_t prefix, std::uint8_t final_byte) {
  if (highest_entry_ >= kMaxEntry) return;
  ++highest_entry_;
  if (highest_entry_ == AllOnes(width_)) {
    if (highest_entry_ == kMaxEntry) return;
    ++highest_entry_;
  }
  dictionary_[highest_entry_] = {prefix, final_byte};
}

bool PictureDecoder::FirstByte(std::uint16_t code, std::uint8_t& first) const {
  // Prefixes always name earlier entries in a valid stream; the bound stops a chain that loops.
  for (unsigned steps = 0; steps <= kMaxEntry; ++steps) {
    if (code < 256) {
      first = static_cast<std::uint8_t>(code);
      return true;
    }
    code = dictionary_[code].prefix;
  }
  return false;
}

bool PictureDecoder::WriteString(std::uint16_t code) {
  // Collect the string last byte first, then write it forwards.
  std::size_t length = 0;
  for (;;) {
    if (length == string_stack_.size() || length == room_left_) return false;
    string_stack_[length++] = dictionary_[code].final_byte;
    if (code < 256) break;
    code = dictionary_[code].prefix;
  }
  string_length_ = static_cast<std::uint16_t>(length);
  machine::Memory& memory = cpu_.memory();
  while (length > 0) {
    memory.Write8(destination_, string_stack_[--length]);
    ++destination_.offset;  // 16-bit offset arithmetic: a block never exceeds 64 KB
  }
  written_ = static_cast<std::uint16_t>(written_ + string_length_);
  room_left_ -= string_length_;
  return true;
}

void PictureDecoder::Decode(machine::FarPtr record, machine::FarPtr destination,
                            std::uint32_t room_bytes) {
  host_record_ = {};
  Initialise(cpu_.memory().Read16(record),
             {static_cast<std::uint16_t>(record.offset + 2), record.segment}, destination);
  Run(room_bytes);
}

void PictureDecoder::Decode(std::span<const std::uint8_t> record, machine::FarPtr destination,
                            std::uint32_t room_bytes) {
  host_record_ = record;
  const auto byte = [&](std::size_t i) { return i < record.size() ? record[i] : 0; };
  Initialise(static_cast<std::uint16_t>(byte(0) | (byte(1) << 8)), {2, 0}, destination);
  Run(room_bytes);
}

void PictureDecoder::Run(std::uint32_t room_bytes) {
  room_left_ = std::min<std::uint32_t>(room_bytes, 0x10000);
  stopped_invalid_ = true;

  if (!ReadCode(previous_code_) || previous_code_ > highest_entry_) return;
  std::uint32_t produced = 0;
  for (;;) {
    if (!ReadCode(current_code_)) return;
    std::uint8_t final_byte = 0;
    if (current_code_ <= highest_entry_) {
      if (!FirstByte(current_code_, final_byte)) return;
    } else if (current_code_ == highest_entry_ + 1 && highest_entry_ < kMaxEntry) {
      // The code names the entry being made now: previous string plus its own first byte.
      if (!FirstByte(previous_code_, final_byte)) return;
    } else {
      return;
    }
    GiveOutEntry(previous_code_, final_byte);
    if (!WriteString(previous_code_)) return;
    produced += string_length_;
    previous_code_ = current_code_;
    if (produced >= total_) break;
  }
  stopped_invalid_ = false;
}

}  // namespace show
