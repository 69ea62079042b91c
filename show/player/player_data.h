#pragma once

#include <array>
#include <cstdint>

#include "machine/far_pointer.h"
#include "show/gus/player_init.h"
#include "show/module/module_format.h"
#include "show/module/sample_record.h"
#include "show/player/channel_state.h"

namespace show {

// Where the player's clock comes from.
enum class ClockMode : std::uint8_t { Stopped, PcTimer, CardTimer, Polled };

// TriggerFlags bits: the actions collected while one cell is decoded.
inline constexpr std::uint8_t kTriggerRestart = 1 << 0;
inline constexpr std::uint8_t kTriggerVolume = 1 << 1;
inline constexpr std::uint8_t kTriggerFrequency = 1 << 2;

// The player's data segment: everything the player keeps between calls, with the initial
// values of the stored program. Only the player writes it; others read SyncTicks.
struct PlayerData {
  // Card configuration and the flags of the current PlayerInit or PlayerLoad.
  show::GusConfig GusConfig;
  std::uint16_t EntryFlags = 0;

  // Module values.
  std::array<std::uint8_t, kSongNameBytes> SongName{};
  std::uint8_t SongLength = 0;
  std::array<std::uint8_t, kOrderTableEntries> OrderTable{};
  std::uint8_t ModuleFormat = kModuleFormatMod;
  std::uint8_t SampleCount = 0;
  std::uint8_t PatternCount = 0;
  std::uint8_t ChannelCount = 0;
  std::uint16_t TrackCount = 0;
  std::uint16_t TrackBytes = 0;
  std::array<SampleRecord, kSampleRecordCount> SampleRecords{};

  // Load state.
  machine::FarPtr ModuleAddress;
  std::uint8_t ModuleInMemoryFlag = 0;
  std::array<std::uint8_t, 64> FileNameBuffer{};
  std::uint16_t FileHandle = 0;
  std::uint16_t SampleBuffer = 0;
  std::uint32_t CardFill = 0;
  std::uint32_t CardTop = 0;
  std::uint16_t PatternParagraphsTotal = 0;

  // Output rate for 14 + k active voices: 617400 / (14 + k).
  static constexpr std::array<std::uint16_t, 19> OutputRateTable = {
      44100, 41160, 38587, 36317, 34300, 32494, 30870, 29400, 28063, 26843,
      25725, 24696, 23746, 22866, 22050, 21289, 20580, 19916, 19293};
  std::uint16_t OutputRate = 44100;

  // Pattern geometry.
  std::uint16_t PatternSegment = 0;
  std::uint16_t RowBytes = 0;
  std::uint16_t PatternBytes = 0;
  std::uint16_t PatternParagraphs = 0;

  std::array<std::uint8_t, 32> PanTable{};

  // Row sequencer.
  std::uint16_t Speed = 6;
  std::uint16_t SpeedCounter = 6;
  std::uint8_t OrderPosition = 0xFF;
  std::uint16_t CurrentPattern = 0;
  std::uint16_t RowOffset = 0;
  std::uint8_t TriggerFlags = 0;
  std::uint32_t TriggerStart = 0;
  std::array<ChannelState, kChannelStateCount> Channels{};

  // Clock.
  std::uint32_t SyncTicks = 0;
  std::uint16_t TempoModulus = 0;
  std::uint16_t TempoAccumulator = 0;
  std::uint16_t TempoIncrement = 0;
  std::uint16_t PolledScale = 0;
  std::uint8_t ChainFlag = 0;
  std::uint16_t ChainAccumulator = 0;
  std::uint16_t ChainStep = 2386;
  ClockMode Clock = ClockMode::Stopped;
  std::uint8_t ClockVector = 0;
  machine::FarPtr PreviousHandler;
  std::uint16_t AcknowledgePort = 0x20;

  // Volume.
  std::array<std::uint16_t, 65> VolumeTable{};
  std::uint8_t VolumeTableChanged = 0;
};

}  // namespace show
