#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

#include "machine/cpu.h"
#include "machine/far_pointer.h"
#include "show/module/file_ops.h"
#include "show/module/module_reader.h"

namespace show {

class GusDriver;
struct PlayerData;

// PlayerLoad flags.
inline constexpr std::uint16_t kLoadAtOffset = 1 << 0;
inline constexpr std::uint16_t kLoadFromMemory = 1 << 2;

// PlayerLoad error numbers.
inline constexpr std::uint8_t kLoadNotRecognised = 1;
inline constexpr std::uint8_t kLoadShortSample = 2;
inline constexpr std::uint8_t kLoadNoMemory = 17;
// The samples need more card memory than PlayerInit found; refused before any upload, so
// that no sample is written past the card's end (where its addresses would wrap).
inline constexpr std::uint8_t kLoadCardTooSmall = 3;

// Card memory the first SampleCount records need, in bytes: their samples back to back.
std::uint32_t SampleBytesNeeded(const PlayerData& data);

// File mode: the file name, as host text or as a zero-terminated name in machine memory.
// Memory mode: the far address of the module image.
using NameOrAddress = std::variant<std::string_view, machine::FarPtr>;

struct PlayerLoadResult {
  bool carry = false;
  std::uint8_t error = 0;
  std::uint32_t CardTop = 0;
  std::uint16_t PatternParagraphsTotal = 0;  // memory mode
};

struct PlayerFreeResult {
  bool carry = false;
  std::uint16_t error = 0;  // the DOS error of the release
};

// The load sequence: pattern data into a DOS block (or moved down in the caller's image),
// samples into card memory, pitch constants, and the sequencer's start state.
class ModuleLoader {
 public:
  ModuleLoader(machine::Cpu& cpu, PlayerData& data, GusDriver& gus);

  // `name_staging` is where the file name is put for DOS to read (the program's own
  // memory); the player keeps its copy of the name in FileNameBuffer.
  PlayerLoadResult PlayerLoad(std::uint16_t flags, const NameOrAddress& name_or_address,
                              std::uint32_t offset, machine::FarPtr name_staging);
  PlayerFreeResult PlayerFree();

 private:
  bool CopyFileName(const NameOrAddress& name_or_address);
  void StageFileName(machine::FarPtr name_staging);
  void SetActiveVoices();
  // Uploads the samples; 0, or the load error when they do not fit the card, the sample
  // buffer was refused or a sample's data did not arrive in full.
  std::uint8_t UploadSamples(bool in_memory, std::uint32_t offset);
  // Pattern data into its buffer; false when DOS refused the block.
  bool LoadPatterns(bool in_memory, std::uint32_t offset);
  void ResetSequencer();

  machine::Cpu& cpu_;
  PlayerData& data_;
  GusDriver& gus_;
  FileOps files_;
  ModuleReader reader_;
};

}  // namespace show
