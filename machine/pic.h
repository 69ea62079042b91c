#pragma once

#include <cstdint>

#include "machine/io_bus.h"

namespace machine {

// The two cascaded 8259A interrupt controllers of an AT (ports 20h/21h and A0h/A1h), with
// the BIOS's programming: IRQ 0-7 at vectors 08h-0Fh, IRQ 8-15 at 70h-77h, slave on IRQ 2.
// Requests are edge-triggered; an IRQ stays in service until its end-of-interrupt.
class Pic : public IoDevice {
 public:
  explicit Pic(IoBus& bus);

  void RaiseIrq(int line);

  // True when an unmasked request outranks everything in service (the CPU may take it).
  bool HasDeliverable() const { return deliverable_; }
  // Takes the highest-priority deliverable request into service and returns its vector.
  std::uint8_t Acknowledge();

  std::uint8_t MasterMask() const { return master_.imr; }
  std::uint8_t SlaveMask() const { return slave_.imr; }

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

 private:
  struct Chip {
    std::uint8_t irr = 0;  // requests waiting
    std::uint8_t isr = 0;  // in service
    std::uint8_t imr = 0;  // masked lines
    std::uint8_t vector_base = 0;
    int init_step = 0;  // 0 = operational, 2..4 = next ICW expected
    bool expect_icw4 = false;
    bool single = false;
    bool read_isr = false;
  };
  // Highest-priority line of `requests` that outranks the chip's in-service lines, or -1.
  static int Winner(const Chip& chip, std::uint8_t requests);
  std::uint8_t MasterRequests() const;
  void CommandWrite(Chip& chip, std::uint8_t value);
  void DataWrite(Chip& chip, std::uint8_t value);
  void Update();

  Chip master_;
  Chip slave_;
  bool deliverable_ = false;
};

}  // namespace machine
