#pragma once

#include <cstdint>
#include <functional>

#include "machine/io_bus.h"

namespace show::testing {

// Sees the start of each vertical retrace as a part's WaitRetrace sees it: a read of input
// status with bit 3 set after one with it clear. Calls `on_retrace` with the count so far.
class RetraceWatch : public machine::IoObserver {
 public:
  RetraceWatch(machine::IoBus& bus, std::function<void(int)> on_retrace)
      : bus_(bus), on_retrace_(std::move(on_retrace)) {
    bus_.SetObserver(this);
  }
  ~RetraceWatch() override { bus_.SetObserver(nullptr); }

  void OnAccess(Access access, std::uint16_t port, std::uint16_t value) override {
    if (access == Access::kOut8 || access == Access::kOut16) {
      if (on_write_) on_write_(port, value);
      return;
    }
    if (port != 0x3DA) return;
    const bool retrace = (value & 0x08) != 0;
    if (retrace && !in_retrace_) on_retrace_(count_++);
    in_retrace_ = retrace;
  }

  void OnWrite(std::function<void(std::uint16_t, std::uint16_t)> on_write) {
    on_write_ = std::move(on_write);
  }
  int count() const { return count_; }

 private:
  machine::IoBus& bus_;
  std::function<void(int)> on_retrace_;
  std::function<void(std::uint16_t, std::uint16_t)> on_write_;
  bool in_retrace_ = false;
  int count_ = 0;
};

}  // namespace show::testing
