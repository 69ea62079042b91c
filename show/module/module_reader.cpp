#include "show/module/module_reader.h"

#include <algorithm>

#include "show/module/dos_memory.h"

namespace show {

namespace {

constexpr std::uint16_t kHeaderBufferParagraphs = 68;  // 1088 bytes
constexpr std::uint16_t kHeaderBytes = 1084;

// MTM header fields (little-endian).
constexpr std::uint32_t kMtmSongNameAt = 4;
constexpr std::uint32_t kMtmTrackCountAt = 24;
constexpr std::uint32_t kMtmLastPatternAt = 26;
constexpr std::uint32_t kMtmSampleCountAt = 30;
constexpr std::uint32_t kMtmRowsPerTrackAt = 32;

std::uint16_t BigEndian16(machine::Memory& memory, std::uint32_t at) {
  return static_cast<std::uint16_t>((memory.Read8(at) << 8) | memory.Read8(at + 1));
}

// A far address packed as the 8086 stores it: offset in the low word, segment in the high.
std::uint32_t PackedFarAddress(std::uint32_t linear) {
  machine::FarPtr p = machine::FarPtr::FromLinear(linear);
  return (std::uint32_t{p.segment} << 16) | p.offset;
}

}  // namespace

std::optional<ModTagGeometry> IdentifyModTag(std::span<const std::uint8_t, 4> tag) {
  for (const ModSignature& signature : ModSignatures) {
    if (std::equal(signature.tag.begin(), signature.tag.end(), tag.begin())) {
      return ModTagGeometry{signature.channels, signature.sample_headers};
    }
  }
  if (tag[2] != 'C' || tag[3] != 'H') return std::nullopt;
  // Two digits: (c1 * 256 + c2) - 3030h, high byte tens, low byte units, in 8 bits.
  int value = tag[0] * 256 + tag[1] - 0x3030;
  if (value < 0) return std::nullopt;
  auto channels = static_cast<std::uint8_t>((value & 0xFF) + 10 * (value >> 8));
  if (channels > 32) return std::nullopt;
  return ModTagGeometry{channels, 31};
}

void ReadModSampleHeaders(const ModuleImage& module, const ModuleHeader& header,
                          std::uint16_t flags,
                          std::span<SampleRecord, kSampleRecordCount> records) {
  machine::Memory& memory = module.memory;
  bool in_memory = (flags & kModuleInMemory) != 0;
  std::uint32_t data_pos = kModPatternsAt + std::uint32_t{header.TrackCount} * kModTrackBytes;
  int count = std::min<int>(header.SampleCount, kSampleRecordCount);
  for (int i = 0; i < count; ++i) {
    std::uint32_t at = module.image + kModSampleHeadersAt + kModSampleHeaderBytes * i;
    SampleRecord& record = records[i];
    std::uint32_t length_words = BigEndian16(memory, at + 22);
    if (length_words == 0) {
      record = SampleRecord{};
      continue;
    }
    std::uint32_t loop_start_words = BigEndian16(memory, at + 26);
    std::uint32_t loop_length_words = BigEndian16(memory, at + 28);
    record.DataPos = in_memory ? PackedFarAddress(module.module_start + data_pos) : data_pos;
    record.Length = 2 * length_words;
    data_pos += record.Length;
    record.LoopStart = 2 * loop_start_words;
    record.LoopEnd = std::min(2 * (loop_start_words + loop_length_words), record.Length);
    if (loop_length_words == 1 && loop_start_words == 0) record.LoopEnd = 0;
    std::uint8_t finetune = memory.Read8(at + 24) & 0x0F;
    record.Finetune = static_cast<std::int8_t>(finetune < 8 ? finetune : finetune - 16);
    record.Volume = std::min<std::uint8_t>(memory.Read8(at + 25), 64);
    record.SampleBits = 8;
    record.BaseRate = kModBaseRate;
    record.PitchConstant = 0;
    record.CardStart = 0;
    record.CardLoopStart = 0;
    record.CardEnd = 0;
    record.VoiceMode = 0;
  }
}

void SkipSampleHeaders(const ModuleImage&, const ModuleHeader&, std::uint16_t,
                       std::span<SampleRecord, kSampleRecordCount>) {}

std::optional<ModuleHeader> ModuleReader::ReadModuleHeader(std::uint16_t flags,
                                                           machine::FarPtr where,
                                                           std::uint32_t offset,
                                                           const ModuleFields& fields) {
  bool in_memory = (flags & kModuleInMemory) != 0;
  std::uint32_t image = where.Linear();
  std::uint16_t header_buffer = 0;
  if (!in_memory) {
    auto block = DosAllocate(cpu_, kHeaderBufferParagraphs);
    if (!block) return std::nullopt;
    header_buffer = *block;
    image = machine::FarPtr{0, header_buffer}.Linear();
    if (!ReadHeaderBytes(where, offset, machine::FarPtr{0, header_buffer})) {
      (void)DosFree(cpu_, header_buffer);
      return std::nullopt;
    }
  }
  std::optional<ModuleHeader> header = Identify(image, fields);
  if (header && (flags & kReadSampleHeaders) != 0) {
    ModuleImage module{cpu_.memory(), image, where.Linear()};
    SampleHeaderReaders[header->ModuleFormat](module, *header, flags, fields.Samples);
  }
  if (!in_memory) (void)DosFree(cpu_, header_buffer);
  return header;
}

bool ModuleReader::ReadHeaderBytes(machine::FarPtr name, std::uint32_t offset,
                                   machine::FarPtr buffer) {
  auto handle = files_.FileOpen(name);
  if (!handle) return false;
  bool ok = files_.FileSeek(*handle, offset).has_value();
  std::expected<std::uint32_t, DosError> left = std::unexpected(DosError{});
  if (ok) left = files_.FileRead(*handle, buffer, kHeaderBytes);
  (void)files_.FileClose(*handle);
  if (!ok || !left) return false;
  // A file shorter than the header: the bytes it does not have read as zero, so that neither
  // a tag nor stale memory can be taken for the module's.
  cpu_.memory().Fill(buffer.Linear() + kHeaderBytes - *left, *left, 0);
  return true;
}

std::optional<ModuleHeader> ModuleReader::Identify(std::uint32_t image,
                                                   const ModuleFields& fields) {
  machine::Memory& memory = cpu_.memory();
  std::array<std::uint8_t, 4> tag{};
  for (int i = 0; i < 4; ++i) tag[i] = memory.Read8(image + kModSignatureAt + i);
  ModuleHeader header;
  if (std::optional<ModTagGeometry> mod = IdentifyModTag(tag)) {
    header.SampleCount = mod->sample_headers;
    header.ChannelCount = mod->channels;
    header.TrackBytes = kModTrackBytes;
    for (int i = 0; i < kSongNameBytes; ++i) fields.SongName[i] = memory.Read8(image + i);
    fields.SongLength = memory.Read8(image + kModSongLengthAt);
    std::uint8_t largest = 0;
    for (int i = 0; i < kOrderTableEntries; ++i) {
      fields.OrderTable[i] = memory.Read8(image + kModOrderTableAt + i);
      largest = std::max(largest, fields.OrderTable[i]);
    }
    // Order entry 255 makes 256 patterns: the 8-bit count wraps to 0, the track count (the
    // pattern data the load reads) does not.
    int patterns = largest + 1;
    header.PatternCount = static_cast<std::uint8_t>(patterns);
    header.TrackCount = static_cast<std::uint16_t>(patterns * header.ChannelCount);
    header.ModuleFormat = kModuleFormatMod;
    return header;
  }
  if (memory.Read8(image) == 'M' && memory.Read8(image + 1) == 'T' &&
      memory.Read8(image + 2) == 'M') {
    header.TrackBytes = static_cast<std::uint16_t>(3 * memory.Read8(image + kMtmRowsPerTrackAt));
    for (int i = 0; i < kSongNameBytes; ++i) {
      fields.SongName[i] = memory.Read8(image + kMtmSongNameAt + i);
    }
    header.SampleCount = memory.Read8(image + kMtmSampleCountAt);
    header.PatternCount = memory.Read8(image + kMtmLastPatternAt);
    header.ChannelCount = 0;
    header.TrackCount = memory.Read16(image + kMtmTrackCountAt);
    header.ModuleFormat = kModuleFormatMtm;
    return header;
  }
  return std::nullopt;
}

}  // namespace show
