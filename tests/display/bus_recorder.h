#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "machine/cpu.h"
#include "machine/io_bus.h"

namespace show::testing {

// Lists every port access the CPU makes, with the interrupt flag at that moment.
class BusRecorder : public machine::IoObserver {
 public:
  struct Record {
    Access access;
    std::uint16_t port;
    std::uint16_t value;
    bool interrupts_enabled;
  };

  BusRecorder(machine::IoBus& bus, machine::Cpu& cpu) : bus_(bus), cpu_(cpu) {
    bus_.SetObserver(this);
  }
  ~BusRecorder() override { bus_.SetObserver(nullptr); }

  void OnAccess(Access access, std::uint16_t port, std::uint16_t value) override {
    records.push_back({access, port, value, cpu_.InterruptsEnabled()});
  }

  // The writes to VGA ports (8- and 16-bit), as (port, value) pairs; the timer interrupt's
  // acknowledges and the like are left out.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> Writes() const {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> writes;
    for (const Record& r : records)
      if ((r.access == Access::kOut8 || r.access == Access::kOut16) && r.port >= 0x3C0 &&
          r.port <= 0x3DA)
        writes.push_back({r.port, r.value});
    return writes;
  }

  std::vector<Record> records;

 private:
  machine::IoBus& bus_;
  machine::Cpu& cpu_;
};

}  // namespace show::testing
