#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "show/module/sample_record.h"

namespace show {

// Which family the format reader recognised.
enum ModuleFormat : std::uint8_t { kModuleFormatMod = 0, kModuleFormatMtm = 1 };

// The geometry the format reader reports.
struct ModuleHeader {
  std::uint8_t ModuleFormat = 0;
  std::uint8_t SampleCount = 0;
  std::uint16_t TrackCount = 0;
  std::uint8_t PatternCount = 0;
  std::uint8_t ChannelCount = 0;
  std::uint16_t TrackBytes = 0;
  friend bool operator==(const ModuleHeader&, const ModuleHeader&) = default;
};

// A MOD signature tag at offset 1080 and what it implies.
struct ModSignature {
  std::string_view tag;
  std::uint8_t channels;
  std::uint8_t sample_headers;
};

// Compared in this order; the first match decides.
inline constexpr std::array<ModSignature, 8> ModSignatures = {{
    {"N.T.", 4, 15},
    {"M.K.", 4, 31},
    {"FLT4", 4, 31},
    {"6CHN", 6, 31},
    {"FLT8", 8, 31},
    {"8CHN", 8, 31},
    {"16CH", 16, 31},
    {"32CH", 32, 31},
}};

// MOD file layout.
inline constexpr std::uint32_t kModSampleHeadersAt = 20;
inline constexpr std::uint32_t kModSampleHeaderBytes = 30;
inline constexpr std::uint32_t kModSongLengthAt = 950;
inline constexpr std::uint32_t kModOrderTableAt = 952;
inline constexpr std::uint32_t kModSignatureAt = 1080;
inline constexpr std::uint32_t kModPatternsAt = 1084;
inline constexpr std::uint16_t kModTrackBytes = 256;
inline constexpr std::uint16_t kModBaseRate = 8363;

inline constexpr int kSongNameBytes = 20;
inline constexpr int kOrderTableEntries = 128;

// The caller's fields that the reader fills (all in the player's data).
struct ModuleFields {
  std::span<std::uint8_t, kSongNameBytes> SongName;
  std::uint8_t& SongLength;
  std::span<std::uint8_t, kOrderTableEntries> OrderTable;
  std::span<SampleRecord, kSampleRecordCount> Samples;
};

}  // namespace show
