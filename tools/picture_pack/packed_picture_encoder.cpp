#include "tools/picture_pack/packed_picture_encoder.h"

#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace picture_pack {

namespace {

constexpr std::uint16_t kMaxUsableEntry = 4094;

constexpr std::uint16_t AllOnes(unsigned width) {
  return static_cast<std::uint16_t>((1u << width) - 1);
}

// Writes codes most significant bit first.
class BitWriter {
 public:
  void Put(std::uint16_t code, unsigned width) {
    for (unsigned bit = width; bit-- > 0;) {
      if (bit_count_ % 8 == 0) bytes_.push_back(0);
      if ((code >> bit) & 1) bytes_.back() |= static_cast<std::uint8_t>(0x80 >> (bit_count_ % 8));
      ++bit_count_;
    }
  }
  std::vector<std::uint8_t> Finish() {
    // The decoder always holds at least one unread bit: after a code that ends on a byte
    // boundary it has already taken the next byte. Give it that byte inside the record.
    if (bit_count_ % 8 == 0) bytes_.push_back(0);
    return std::move(bytes_);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t bit_count_ = 0;
};

// Mirrors the decoder's code widths and entry numbering while the codes are chosen.
class CodeStream {
 public:
  // The number the decoder gives the next entry at the current width (nullopt: none made).
  std::optional<std::uint16_t> NextNumber() const {
    if (highest_ >= 4095) return std::nullopt;
    std::uint16_t number = static_cast<std::uint16_t>(highest_ + 1);
    if (number == AllOnes(width_)) {
      if (number == 4095) return std::nullopt;
      ++number;
    }
    return number;
  }

  // Escapes until `code` fits below the all-ones value of the width.
  void WidenFor(std::uint16_t code) {
    while (code >= AllOnes(width_)) Escape();
  }

  // Escapes until the entry being made now has a number below the all-ones value.
  std::uint16_t WidenForEntryBeingMade() {
    for (;;) {
      std::optional<std::uint16_t> number = NextNumber();
      if (!number) throw std::logic_error("entry being made has no number");
      if (*number < AllOnes(width_)) return *number;
      Escape();
    }
  }

  void Put(std::uint16_t code) { writer_.Put(code, width_); }

  // What the decoder does after reading every code but the first.
  std::optional<std::uint16_t> GiveOutEntry() {
    if (highest_ >= 4095) return std::nullopt;
    ++highest_;
    if (highest_ == AllOnes(width_)) {
      if (highest_ == 4095) return std::nullopt;
      ++highest_;
    }
    return highest_;
  }

  std::uint16_t highest() const { return highest_; }
  std::vector<std::uint8_t> Finish() { return writer_.Finish(); }

 private:
  void Escape() {
    if (width_ == 12) throw std::logic_error("code does not fit 12 bits");
    writer_.Put(AllOnes(width_), width_);
    if (highest_ == AllOnes(width_) - 1) highest_ = AllOnes(width_);
    ++width_;
  }

  BitWriter writer_;
  unsigned width_ = 9;
  std::uint16_t highest_ = 255;
};

std::uint32_t Key(std::uint16_t prefix, std::uint8_t byte) {
  return (std::uint32_t{prefix} << 8) | byte;
}

}  // namespace

std::vector<std::uint8_t> PackPicture(std::span<const std::uint8_t> data) {
  if (data.empty() || data.size() > 0xFFFF) {
    throw std::invalid_argument("a packed picture holds 1 to 65535 bytes");
  }
  std::unordered_map<std::uint32_t, std::uint16_t> entries;  // (prefix code, byte) -> number
  CodeStream stream;

  // The entry the decoder makes when it reads the next code: the previous string plus the
  // first byte of the next one. It may be that next string itself.
  struct Pending {
    std::uint16_t prefix;
    std::uint8_t byte;
  };
  std::optional<Pending> pending;

  std::size_t pos = 0;
  while (pos < data.size()) {
    if (pending) pending->byte = data[pos];
    // A pending entry near the end of the dictionary may never get a usable number.
    const bool pending_usable = pending && stream.highest() < kMaxUsableEntry - 1;

    std::uint16_t code = data[pos];
    bool is_pending = false;
    std::size_t length = 1;
    while (pos + length < data.size()) {
      const std::uint8_t next = data[pos + length];
      if (pending_usable && code == pending->prefix && next == pending->byte) {
        is_pending = true;  // the entry being made has no continuation yet
        ++length;
        break;
      }
      auto it = entries.find(Key(code, next));
      if (it == entries.end()) break;
      code = it->second;
      ++length;
    }

    if (is_pending) {
      code = stream.WidenForEntryBeingMade();
    } else {
      stream.WidenFor(code);
    }
    stream.Put(code);
    if (pending) {
      std::optional<std::uint16_t> number = stream.GiveOutEntry();
      if (number && *number <= kMaxUsableEntry)
        entries[Key(pending->prefix, pending->byte)] = *number;
      if (is_pending && number != code) throw std::logic_error("entry numbering out of step");
    }
    pending = Pending{code, 0};
    pos += length;
  }
  // The decoder writes each string one code late: one more code carries the last one out.
  stream.Put(0);

  std::vector<std::uint8_t> record = {static_cast<std::uint8_t>(data.size()),
                                      static_cast<std::uint8_t>(data.size() >> 8)};
  std::vector<std::uint8_t> codes = stream.Finish();
  record.insert(record.end(), codes.begin(), codes.end());
  return record;
}

}  // namespace picture_pack
