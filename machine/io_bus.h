#pragma once

#include <cstdint>
#include <optional>

#include "machine/time.h"
#include "machine/zeroed_array.h"

namespace machine {

// What a byte read of a port answers at a moment, and the time until which every read gives
// that answer as long as nothing else touches the machine and no scheduled event falls due.
struct SteadyAnswer {
  std::uint8_t value = 0;
  Picoseconds until = 0;
};

// A device on the I/O bus. A 16-bit access is, unless the device says otherwise, the low byte
// at the port and the high byte at the port + 1 (an index write followed by its data write).
class IoDevice {
 public:
  virtual ~IoDevice() = default;
  virtual std::uint8_t In8(std::uint16_t port) = 0;
  virtual void Out8(std::uint16_t port, std::uint8_t value) = 0;
  virtual std::uint16_t In16(std::uint16_t port);
  virtual void Out16(std::uint16_t port, std::uint16_t value);
  // For a port a program polls: its answer at `now` and how long the bits of `mask` in it
  // hold (nothing: the device does not say, and every read is made). A device may answer for
  // all bits whatever the mask. Must not change the device's state.
  virtual std::optional<SteadyAnswer> SteadyIn8(std::uint16_t /*port*/, Picoseconds /*now*/,
                                                std::uint8_t /*mask*/ = 0xFF) {
    return std::nullopt;
  }
};

// Sees every access as the CPU issues it (tests record the show's port writes with it).
class IoObserver {
 public:
  enum class Access { kIn8, kIn16, kOut8, kOut16 };
  virtual ~IoObserver() = default;
  virtual void OnAccess(Access access, std::uint16_t port, std::uint16_t value) = 0;
};

// Routes port accesses to the devices that claimed them. Unclaimed ports read FFh.
class IoBus {
 public:
  IoBus() : devices_(0x10000) {}

  void Claim(std::uint16_t first, std::uint16_t last, IoDevice* device);
  void Release(std::uint16_t first, std::uint16_t last);
  IoDevice* DeviceAt(std::uint16_t port) const { return devices_[port]; }

  // At most one observer at a time; nullptr removes it.
  void SetObserver(IoObserver* observer) { observer_ = observer; }

  std::uint8_t In8(std::uint16_t port) {
    IoDevice* device = devices_[port];
    std::uint8_t value = device ? device->In8(port) : 0xFF;
    if (observer_) [[unlikely]] {
      observer_->OnAccess(IoObserver::Access::kIn8, port, value);
    }
    return value;
  }
  std::uint16_t In16(std::uint16_t port);
  void Out8(std::uint16_t port, std::uint8_t value);
  void Out16(std::uint16_t port, std::uint16_t value);

 private:
  ZeroedArray<IoDevice*> devices_;  // nullptr: no device at that port
  IoObserver* observer_ = nullptr;
};

}  // namespace machine
