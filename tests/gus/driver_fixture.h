#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "machine/machine.h"
#include "show/gus/gus_driver.h"
#include "tests/support/bus_recorder.h"

namespace show::gus_test {

// A machine with (or without) a card, the driver on its CPU, and a program's PSP and
// environment block built by hand in conventional memory.
class DriverFixture {
 public:
  static constexpr std::uint16_t kEnvironmentSegment = 0x6000;
  static constexpr std::uint16_t kPspSegment = 0x7200;

  explicit DriverFixture(
      std::optional<machine::UltrasoundConfig> card = machine::UltrasoundConfig{})
      : machine_(Config(card)), driver_(machine_.cpu()) {}

  machine::Machine& machine() { return machine_; }
  machine::Cpu& cpu() { return machine_.cpu(); }
  machine::Memory& memory() { return machine_.memory(); }
  GusDriver& driver() { return driver_; }

  // Writes the block's bytes as given (strings with their zeros, the final empty string
  // included) and points the PSP's word at 2Ch to it.
  void SetEnvironmentBytes(std::string_view bytes) {
    std::uint32_t linear = std::uint32_t{kEnvironmentSegment} << 4;
    for (char c : bytes) memory().Write8(linear++, static_cast<std::uint8_t>(c));
    SetEnvironmentSegment(kEnvironmentSegment);
  }
  // A block of the given strings, each zero-terminated, ended by the empty string.
  void SetEnvironment(const std::vector<std::string_view>& strings) {
    std::string bytes;
    for (std::string_view s : strings) {
      bytes.append(s);
      bytes.push_back('\0');
    }
    bytes.push_back('\0');
    SetEnvironmentBytes(bytes);
  }
  void SetEnvironmentSegment(std::uint16_t segment) {
    memory().Write16(machine::FarPtr{0x2C, kPspSegment}, segment);
  }

  // Starts recording port accesses (until the recorder goes out of scope).
  test_support::BusRecorder Record() { return {machine_.bus(), machine_.scheduler()}; }

 private:
  static machine::MachineConfig Config(const std::optional<machine::UltrasoundConfig>& card) {
    machine::MachineConfig config;
    config.ultrasound = card;
    return config;
  }

  machine::Machine machine_;
  GusDriver driver_;
};

// The card base ports an access list touched, in order of first access (B+0..B+0Fh and
// B+100h..B+10Fh both count for base B).
inline std::vector<std::uint16_t> CardBasesTouched(
    const std::vector<test_support::BusAccess>& accesses) {
  std::vector<std::uint16_t> bases;
  for (const test_support::BusAccess& a : accesses) {
    std::uint16_t port = a.port >= 0x300 ? static_cast<std::uint16_t>(a.port - 0x100) : a.port;
    auto base = static_cast<std::uint16_t>(port & 0xFFF0);
    if (std::find(bases.begin(), bases.end(), base) == bases.end()) bases.push_back(base);
  }
  return bases;
}

// The accesses to a card at `base` alone (the BIOS timer interrupt writes its own ports).
inline std::vector<test_support::BusAccess> CardAccesses(
    const std::vector<test_support::BusAccess>& accesses, std::uint16_t base) {
  std::vector<test_support::BusAccess> card;
  for (const test_support::BusAccess& a : accesses) {
    if ((a.port & 0xFEF0) == base) card.push_back(a);
  }
  return card;
}

inline std::vector<test_support::PortWrite> WritesOf(
    const std::vector<test_support::BusAccess>& accesses) {
  std::vector<test_support::PortWrite> writes;
  for (const test_support::BusAccess& a : accesses) {
    if (a.IsWrite())
      writes.push_back({a.port, a.value, a.kind == machine::IoObserver::Access::kOut16});
  }
  return writes;
}

}  // namespace show::gus_test
