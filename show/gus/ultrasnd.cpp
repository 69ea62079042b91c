#include "show/gus/ultrasnd.h"

#include <array>
#include <string_view>

#include "machine/far_pointer.h"

namespace show {

namespace {

constexpr std::string_view kName = "ULTRASND";
constexpr int kNumbers = 5;
constexpr int kPortNumber = 0;
constexpr int kIrqNumber = 3;
// An environment block lies within one segment; its offsets never wrap.
constexpr std::uint32_t kSegmentSize = 0x10000;

bool IsDigit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}

// Reads the characters of one environment string, never past its terminating zero or the end
// of the segment.
class StringReader {
 public:
  StringReader(machine::Memory& memory, std::uint16_t segment, std::uint32_t offset)
      : memory_(memory), segment_(segment), offset_(offset) {}

  // The character under the reader, 0 at the end of the string.
  std::uint8_t Peek() const {
    if (offset_ >= kSegmentSize) return 0;
    return memory_.Read8(machine::FarPtr{static_cast<std::uint16_t>(offset_), segment_});
  }
  void Next() {
    if (Peek() != 0) ++offset_;
  }
  std::uint32_t Offset() const { return offset_; }

 private:
  machine::Memory& memory_;
  std::uint16_t segment_;
  std::uint32_t offset_;
};

// The value's numbers: skip to a digit, read the run of digits as hexadecimal digits.
UltrasndValue ParseValue(StringReader reader) {
  std::array<std::optional<std::uint16_t>, kNumbers> numbers;
  for (auto& number : numbers) {
    while (reader.Peek() != 0 && !IsDigit(reader.Peek())) reader.Next();
    if (!IsDigit(reader.Peek())) break;
    std::uint16_t value = 0;
    while (IsDigit(reader.Peek())) {
      value = static_cast<std::uint16_t>(value * 16 + (reader.Peek() - '0'));
      reader.Next();
    }
    number = value;
  }
  UltrasndValue result;
  result.port = numbers[kPortNumber];
  if (numbers[kIrqNumber]) {
    // Read as hexadecimal digits, so the tens are bits 7..4 and the units bits 3..0.
    std::uint16_t read = *numbers[kIrqNumber];
    result.irq = static_cast<std::uint8_t>(10 * ((read >> 4) & 0x0F) + (read & 0x0F));
  }
  return result;
}

bool MatchesName(StringReader reader) {
  for (char c : kName) {
    if (reader.Peek() != static_cast<std::uint8_t>(c)) return false;
    reader.Next();
  }
  return true;
}

}  // namespace

std::optional<UltrasndValue> FindUltrasnd(machine::Memory& memory,
                                          std::uint16_t environment_segment) {
  if (environment_segment == 0) return std::nullopt;
  std::uint32_t offset = 0;
  while (offset < kSegmentSize) {
    StringReader reader(memory, environment_segment, offset);
    if (reader.Peek() == 0) return std::nullopt;  // the empty string ends the block
    if (MatchesName(reader)) {
      for (std::size_t i = 0; i < kName.size(); ++i) reader.Next();
      return ParseValue(reader);
    }
    while (reader.Peek() != 0) reader.Next();
    offset = reader.Offset() + 1;
  }
  return std::nullopt;
}

}  // namespace show
