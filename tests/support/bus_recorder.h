#pragma once

#include <cstdint>
#include <vector>

#include "machine/io_bus.h"
#include "machine/scheduler.h"
#include "machine/time.h"

namespace test_support {

// One port access as the CPU issued it, with its virtual time.
struct BusAccess {
  machine::IoObserver::Access kind;
  std::uint16_t port = 0;
  std::uint16_t value = 0;
  machine::Picoseconds time = 0;

  bool IsWrite() const {
    return kind == machine::IoObserver::Access::kOut8 ||
           kind == machine::IoObserver::Access::kOut16;
  }
};

// A port write, compared without its time: what a test lists as the expected sequence.
struct PortWrite {
  std::uint16_t port = 0;
  std::uint16_t value = 0;
  bool word = false;  // a 16-bit OUT
  friend bool operator==(const PortWrite&, const PortWrite&) = default;
};

inline PortWrite Out8(std::uint16_t port, std::uint8_t value) {
  return {port, value, false};
}
inline PortWrite Out16(std::uint16_t port, std::uint16_t value) {
  return {port, value, true};
}

// Records every port access on a bus while it lives (the bus has one observer at a time).
class BusRecorder : public machine::IoObserver {
 public:
  BusRecorder(machine::IoBus& bus, const machine::Scheduler& scheduler)
      : bus_(bus), scheduler_(scheduler) {
    bus_.SetObserver(this);
  }
  ~BusRecorder() override { bus_.SetObserver(nullptr); }
  BusRecorder(const BusRecorder&) = delete;
  BusRecorder& operator=(const BusRecorder&) = delete;

  void OnAccess(Access access, std::uint16_t port, std::uint16_t value) override {
    accesses_.push_back(BusAccess{access, port, value, scheduler_.Now()});
  }

  const std::vector<BusAccess>& Accesses() const { return accesses_; }
  std::vector<PortWrite> Writes() const {
    std::vector<PortWrite> writes;
    for (const BusAccess& a : accesses_) {
      if (a.IsWrite()) writes.push_back({a.port, a.value, a.kind == Access::kOut16});
    }
    return writes;
  }
  void Clear() { accesses_.clear(); }

 private:
  machine::IoBus& bus_;
  const machine::Scheduler& scheduler_;
  std::vector<BusAccess> accesses_;
};

}  // namespace test_support
