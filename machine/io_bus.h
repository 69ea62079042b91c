#pragma once

#include <array>
#include <cstdint>

namespace machine {

// A device on the I/O bus. A 16-bit access is, unless the device says otherwise, the low byte
// at the port and the high byte at the port + 1 (an index write followed by its data write).
class IoDevice {
 public:
  virtual ~IoDevice() = default;
  virtual std::uint8_t In8(std::uint16_t port) = 0;
  virtual void Out8(std::uint16_t port, std::uint8_t value) = 0;
  virtual std::uint16_t In16(std::uint16_t port);
  virtual void Out16(std::uint16_t port, std::uint16_t value);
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
  IoBus() { devices_.fill(nullptr); }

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
  std::array<IoDevice*, 0x10000> devices_;
  IoObserver* observer_ = nullptr;
};

}  // namespace machine
