#include "machine/pic.h"

#include <bit>

namespace machine {

namespace {
constexpr int kCascadeLine = 2;
}

Pic::Pic(IoBus& bus) {
  master_.vector_base = 0x08;
  slave_.vector_base = 0x70;
  bus.Claim(0x20, 0x21, this);
  bus.Claim(0xA0, 0xA1, this);
}

void Pic::RaiseIrq(int line) {
  if (line < 8) {
    master_.irr |= static_cast<std::uint8_t>(1u << line);
  } else {
    slave_.irr |= static_cast<std::uint8_t>(1u << (line - 8));
  }
  Update();
}

int Pic::Winner(const Chip& chip, std::uint8_t requests) {
  // The highest-priority line (the lowest number) that is in service or requested: none wins
  // while a line of equal or higher priority is in service.
  unsigned either = chip.isr | requests;
  if (either == 0) return -1;
  int line = std::countr_zero(either);
  return (chip.isr >> line) & 1u ? -1 : line;
}

std::uint8_t Pic::MasterRequests() const {
  std::uint8_t requests = master_.irr;
  if (Winner(slave_, slave_.irr & ~slave_.imr) >= 0) requests |= 1u << kCascadeLine;
  return static_cast<std::uint8_t>(requests & ~master_.imr);
}

void Pic::Update() {
  deliverable_ = Winner(master_, MasterRequests()) >= 0;
}

std::uint8_t Pic::Acknowledge() {
  int line = Winner(master_, MasterRequests());
  if (line < 0) return static_cast<std::uint8_t>(master_.vector_base + 7);  // spurious IRQ 7
  std::uint8_t vector;
  if (line == kCascadeLine && !(master_.irr & (1u << kCascadeLine))) {
    int slave_line = Winner(slave_, slave_.irr & ~slave_.imr);
    slave_.irr &= static_cast<std::uint8_t>(~(1u << slave_line));
    slave_.isr |= static_cast<std::uint8_t>(1u << slave_line);
    vector = static_cast<std::uint8_t>(slave_.vector_base + slave_line);
  } else {
    master_.irr &= static_cast<std::uint8_t>(~(1u << line));
    vector = static_cast<std::uint8_t>(master_.vector_base + line);
  }
  master_.isr |= static_cast<std::uint8_t>(1u << line);
  Update();
  return vector;
}

std::uint8_t Pic::In8(std::uint16_t port) {
  Chip& chip = port < 0xA0 ? master_ : slave_;
  if (port & 1) return chip.imr;
  return chip.read_isr ? chip.isr : chip.irr;
}

void Pic::Out8(std::uint16_t port, std::uint8_t value) {
  Chip& chip = port < 0xA0 ? master_ : slave_;
  if (port & 1) {
    DataWrite(chip, value);
  } else {
    CommandWrite(chip, value);
  }
  Update();
}

void Pic::CommandWrite(Chip& chip, std::uint8_t value) {
  if (value & 0x10) {  // ICW1: start of initialisation
    chip.init_step = 2;
    chip.expect_icw4 = value & 0x01;
    chip.single = value & 0x02;
    chip.imr = 0;
    chip.isr = 0;
    chip.read_isr = false;
    return;
  }
  if (value & 0x08) {  // OCW3
    if ((value & 0x02) != 0) chip.read_isr = (value & 0x01) != 0;
    return;
  }
  // OCW2
  switch (value & 0xE0) {
    case 0x20: {  // non-specific EOI: clear the highest-priority line in service
      for (int line = 0; line < 8; ++line) {
        if (chip.isr & (1u << line)) {
          chip.isr &= static_cast<std::uint8_t>(~(1u << line));
          break;
        }
      }
      break;
    }
    case 0x60:  // specific EOI
      chip.isr &= static_cast<std::uint8_t>(~(1u << (value & 7)));
      break;
    default:
      break;
  }
}

void Pic::DataWrite(Chip& chip, std::uint8_t value) {
  switch (chip.init_step) {
    case 0:
      chip.imr = value;
      return;
    case 2:
      chip.vector_base = value & 0xF8;
      chip.init_step = chip.single ? (chip.expect_icw4 ? 4 : 0) : 3;
      return;
    case 3:
      chip.init_step = chip.expect_icw4 ? 4 : 0;
      return;
    default:
      chip.init_step = 0;
      return;
  }
}

}  // namespace machine
