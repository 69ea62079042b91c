#include "machine/io_bus.h"

namespace machine {

std::uint16_t IoDevice::In16(std::uint16_t port) {
  std::uint8_t low = In8(port);
  std::uint8_t high = In8(static_cast<std::uint16_t>(port + 1));
  return static_cast<std::uint16_t>(low | (high << 8));
}

void IoDevice::Out16(std::uint16_t port, std::uint16_t value) {
  Out8(port, static_cast<std::uint8_t>(value));
  Out8(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

void IoBus::Claim(std::uint16_t first, std::uint16_t last, IoDevice* device) {
  for (std::uint32_t port = first; port <= last; ++port) devices_[port] = device;
}

void IoBus::Release(std::uint16_t first, std::uint16_t last) { Claim(first, last, nullptr); }

std::uint16_t IoBus::In16(std::uint16_t port) {
  IoDevice* device = devices_[port];
  std::uint16_t value = device ? device->In16(port) : 0xFFFF;
  if (observer_) observer_->OnAccess(IoObserver::Access::kIn16, port, value);
  return value;
}

void IoBus::Out8(std::uint16_t port, std::uint8_t value) {
  if (observer_) observer_->OnAccess(IoObserver::Access::kOut8, port, value);
  if (IoDevice* device = devices_[port]) device->Out8(port, value);
}

void IoBus::Out16(std::uint16_t port, std::uint16_t value) {
  if (observer_) observer_->OnAccess(IoObserver::Access::kOut16, port, value);
  if (IoDevice* device = devices_[port]) device->Out16(port, value);
}

}  // namespace machine
