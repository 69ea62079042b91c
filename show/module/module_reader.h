#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "machine/cpu.h"
#include "machine/far_pointer.h"
#include "show/module/file_ops.h"
#include "show/module/module_format.h"

namespace show {

// ReadModuleHeader flags.
inline constexpr std::uint16_t kReadSampleHeaders = 1 << 0;
inline constexpr std::uint16_t kModuleInMemory = 1 << 1;

// Channel count and number of sample headers that a MOD signature tag gives, or nothing when
// the tag is neither one of ModSignatures nor the generic "two digits, then CH".
struct ModTagGeometry {
  std::uint8_t channels;
  std::uint8_t sample_headers;
  friend bool operator==(ModTagGeometry, ModTagGeometry) = default;
};
std::optional<ModTagGeometry> IdentifyModTag(std::span<const std::uint8_t, 4> tag);

// Where a sample-header step finds the module: `image` is the linear address of the module's
// first byte as it lies in memory now (the header buffer in file mode), `module_start` the
// linear address of the module itself in memory mode.
struct ModuleImage {
  machine::Memory& memory;
  std::uint32_t image = 0;
  std::uint32_t module_start = 0;
};

using SampleHeaderStep = void (*)(const ModuleImage& module, const ModuleHeader& header,
                                  std::uint16_t flags,
                                  std::span<SampleRecord, kSampleRecordCount> records);

// Fills SampleCount records from the 30-byte MOD sample headers.
void ReadModSampleHeaders(const ModuleImage& module, const ModuleHeader& header,
                          std::uint16_t flags, std::span<SampleRecord, kSampleRecordCount> records);
// MTM: the sample headers are not read.
void SkipSampleHeaders(const ModuleImage& module, const ModuleHeader& header, std::uint16_t flags,
                       std::span<SampleRecord, kSampleRecordCount> records);

inline constexpr std::array<SampleHeaderStep, 2> SampleHeaderReaders = {&ReadModSampleHeaders,
                                                                        &SkipSampleHeaders};

// The format reader: identifies a module from its first 1084 bytes and copies its song name,
// song length, order table and (optionally) sample headers into the caller's fields.
class ModuleReader {
 public:
  ModuleReader(machine::Cpu& cpu, FileOps& files) : cpu_(cpu), files_(files) {}

  // File mode: `where` is the far address of the zero-terminated file name and `offset` the
  // module's first byte in that file. Memory mode (kModuleInMemory): `where` is the module
  // image. Nothing when the module is not recognised; the fields are then untouched.
  std::optional<ModuleHeader> ReadModuleHeader(std::uint16_t flags, machine::FarPtr where,
                                               std::uint32_t offset, const ModuleFields& fields);

 private:
  // Reads the first 1084 bytes of the module into the header buffer at `buffer`; bytes the
  // file does not have read as 0. False when the file could not be opened or read.
  bool ReadHeaderBytes(machine::FarPtr name, std::uint32_t offset, machine::FarPtr buffer);
  std::optional<ModuleHeader> Identify(std::uint32_t image, const ModuleFields& fields);

  machine::Cpu& cpu_;
  FileOps& files_;
};

}  // namespace show
