#include "show/module/module_load.h"

#include <algorithm>

#include "show/gus/gus_driver.h"
#include "show/module/dos_memory.h"
#include "show/player/player_data.h"
#include "show/player/volume_pitch.h"

namespace show {

namespace {

constexpr int kFileNameMax = 63;
constexpr std::uint32_t kConventionalTop = 0xA0000;  // end of DOS memory
constexpr std::array<std::uint8_t, 4> kPanPattern = {108, 148, 148, 108};

machine::FarPtr UnpackFarAddress(std::uint32_t packed) {
  return {static_cast<std::uint16_t>(packed), static_cast<std::uint16_t>(packed >> 16)};
}

// Records that the format wrote: a MOD's SampleCount, none for MTM.
int WrittenRecords(const PlayerData& data) {
  if (data.ModuleFormat != kModuleFormatMod) return 0;
  return std::min<int>(data.SampleCount, kSampleRecordCount);
}

}  // namespace

std::uint32_t SampleBytesNeeded(const PlayerData& data) {
  std::uint32_t total = 0;
  for (int i = 0; i < WrittenRecords(data); ++i) total += data.SampleRecords[i].Length;
  return total;
}

ModuleLoader::ModuleLoader(machine::Cpu& cpu, PlayerData& data, GusDriver& gus)
    : cpu_(cpu), data_(data), gus_(gus), files_(cpu), reader_(cpu, files_) {}

PlayerLoadResult ModuleLoader::PlayerLoad(std::uint16_t flags, const NameOrAddress& name_or_address,
                                          std::uint32_t offset, machine::FarPtr name_staging) {
  PlayerLoadResult result;
  auto fail = [&](std::uint8_t error) {
    result.carry = true;
    result.error = error;
    return result;
  };
  bool in_memory = (flags & kLoadFromMemory) != 0;
  if ((flags & kLoadAtOffset) == 0 || in_memory) offset = 0;
  data_.EntryFlags = flags;
  machine::FarPtr where;
  if (in_memory) {
    const auto* image = std::get_if<machine::FarPtr>(&name_or_address);
    if (image == nullptr) return fail(kLoadNotRecognised);
    data_.ModuleAddress = *image;
    where = *image;
  } else {
    if (!CopyFileName(name_or_address)) return fail(kLoadNotRecognised);
    StageFileName(name_staging);
    where = name_staging;
  }
  data_.ModuleInMemoryFlag = in_memory ? 1 : 0;

  std::uint16_t reader_flags = kReadSampleHeaders | (in_memory ? kModuleInMemory : 0);
  ModuleFields fields{data_.SongName, data_.SongLength, data_.OrderTable, data_.SampleRecords};
  std::optional<ModuleHeader> header =
      reader_.ReadModuleHeader(reader_flags, where, offset, fields);
  if (!header) return fail(kLoadNotRecognised);
  data_.ModuleFormat = header->ModuleFormat;
  data_.SampleCount = header->SampleCount;
  data_.TrackCount = header->TrackCount;
  data_.PatternCount = header->PatternCount;
  data_.ChannelCount = header->ChannelCount;
  data_.TrackBytes = header->TrackBytes;

  SetActiveVoices();
  data_.OutputRate = OutputRateFor(data_.ChannelCount);

  if (!in_memory) {
    auto handle = files_.FileOpen(name_staging);
    if (!handle) return fail(kLoadShortSample);
    data_.FileHandle = *handle;
  }
  if (std::uint8_t error = UploadSamples(in_memory, offset); error != 0) {
    if (!in_memory) (void)files_.FileClose(data_.FileHandle);
    return fail(error);
  }
  for (int i = 0; i < WrittenRecords(data_); ++i) {
    SampleRecord& record = data_.SampleRecords[i];
    record.PitchConstant = PitchConstantFor(record.BaseRate, data_.OutputRate);
  }
  if (!in_memory) (void)DosFree(cpu_, data_.SampleBuffer);

  if (!LoadPatterns(in_memory, offset)) return fail(kLoadNoMemory);

  data_.RowBytes = static_cast<std::uint16_t>(data_.ChannelCount * 4);
  data_.PatternParagraphs =
      static_cast<std::uint16_t>((data_.ChannelCount * data_.TrackBytes) >> 4);
  data_.PatternBytes = static_cast<std::uint16_t>(data_.PatternParagraphs * 16);
  ResetSequencer();
  result.CardTop = data_.CardTop;
  if (in_memory) result.PatternParagraphsTotal = data_.PatternParagraphsTotal;
  return result;
}

PlayerFreeResult ModuleLoader::PlayerFree() {
  if (data_.ModuleInMemoryFlag == 1) return {};
  auto released = DosFree(cpu_, data_.PatternSegment);
  if (!released) return {true, released.error().code};
  return {};
}

bool ModuleLoader::CopyFileName(const NameOrAddress& name_or_address) {
  data_.FileNameBuffer.fill(0);
  if (const auto* text = std::get_if<std::string_view>(&name_or_address)) {
    std::size_t length = std::min<std::size_t>(text->size(), kFileNameMax);
    for (std::size_t i = 0; i < length && (*text)[i] != '\0'; ++i) {
      data_.FileNameBuffer[i] = static_cast<std::uint8_t>((*text)[i]);
    }
    return true;
  }
  std::uint32_t name = std::get<machine::FarPtr>(name_or_address).Linear();
  for (int i = 0; i < kFileNameMax; ++i) {
    std::uint8_t c = cpu_.memory().Read8(name + i);
    if (c == 0) break;
    data_.FileNameBuffer[i] = c;
  }
  return true;
}

void ModuleLoader::StageFileName(machine::FarPtr name_staging) {
  std::uint32_t at = name_staging.Linear();
  for (std::uint32_t i = 0; i < data_.FileNameBuffer.size(); ++i) {
    cpu_.memory().Write8(at + i, data_.FileNameBuffer[i]);
  }
}

void ModuleLoader::SetActiveVoices() {
  if (data_.ChannelCount <= 14) return;  // GusReset left 14 active voices
  std::uint16_t port = data_.GusConfig.CardPort;
  cpu_.Out8(static_cast<std::uint16_t>(port + 0x103), 0x0E);
  cpu_.Out8(static_cast<std::uint16_t>(port + 0x105), data_.ChannelCount);
}

std::uint8_t ModuleLoader::UploadSamples(bool in_memory, std::uint32_t offset) {
  if (SampleBytesNeeded(data_) > std::uint32_t{data_.GusConfig.CardMemoryKB} * 1024) {
    return kLoadCardTooSmall;
  }
  if (!in_memory) {
    std::uint32_t largest = 0;
    for (int i = 0; i < WrittenRecords(data_); ++i) {
      largest = std::max(largest, data_.SampleRecords[i].Length);
    }
    auto block = DosAllocate(cpu_, static_cast<std::uint16_t>((largest >> 4) + 1));
    if (!block) return kLoadNoMemory;
    data_.SampleBuffer = *block;
  }
  data_.CardFill = 0;
  for (int i = 0; i < WrittenRecords(data_); ++i) {
    SampleRecord& record = data_.SampleRecords[i];
    if (record.Length == 0) continue;
    if (!in_memory && !files_.FileSeek(data_.FileHandle, offset + record.DataPos)) {
      (void)DosFree(cpu_, data_.SampleBuffer);
      return kLoadShortSample;
    }
    record.CardStart = data_.CardFill;
    record.CardLoopStart = data_.CardFill + record.LoopStart;
    std::uint8_t mode = 0;
    std::uint32_t end = record.Length;
    if (record.LoopEnd != 0) {
      end = record.LoopEnd;
      mode = 8;
    }
    record.CardEnd = data_.CardFill + end - 1;
    data_.CardTop = record.CardEnd + 1;
    if (record.SampleBits != 8) mode |= 4;
    record.VoiceMode = mode;
    data_.CardFill += record.Length;
    machine::FarPtr source = UnpackFarAddress(record.DataPos);
    if (!in_memory) {
      source = machine::FarPtr{0, data_.SampleBuffer};
      auto left = files_.FileRead(data_.FileHandle, source, record.Length);
      if (!left || *left != 0) {
        (void)DosFree(cpu_, data_.SampleBuffer);
        return kLoadShortSample;
      }
    }
    gus_.GusUpload(source, record.Length, record.CardStart);
  }
  return 0;
}

bool ModuleLoader::LoadPatterns(bool in_memory, std::uint32_t offset) {
  std::uint32_t size = std::uint32_t{data_.TrackCount} * data_.TrackBytes;
  std::uint32_t paragraphs = (size + 15) >> 4;
  machine::Memory& memory = cpu_.memory();
  if (in_memory) {
    std::uint32_t start = data_.ModuleAddress.Linear();
    std::uint32_t first_paragraph = (start + 15) >> 4;
    // The caller's image cannot reach past conventional memory: a header that claims more
    // pattern data than that is refused rather than moved over other memory.
    if ((first_paragraph << 4) + (paragraphs << 4) > kConventionalTop ||
        start + kModPatternsAt + size > kConventionalTop) {
      return false;
    }
    data_.PatternParagraphsTotal = static_cast<std::uint16_t>(paragraphs);
    std::uint32_t from = start + kModPatternsAt;
    std::uint32_t to = first_paragraph << 4;
    for (std::uint32_t i = 0; i < (paragraphs << 4); ++i)
      memory.Write8(to + i, memory.Read8(from + i));
    data_.PatternSegment = static_cast<std::uint16_t>(first_paragraph);
    return true;
  }
  // A block beyond 16 bits of paragraphs cannot exist in DOS memory.
  if (paragraphs > 0xFFFF) {
    (void)files_.FileClose(data_.FileHandle);
    return false;
  }
  auto block = DosAllocate(cpu_, static_cast<std::uint16_t>(paragraphs));
  if (!block) {
    (void)files_.FileClose(data_.FileHandle);
    return false;
  }
  data_.PatternSegment = *block;
  machine::FarPtr buffer{0, data_.PatternSegment};
  std::uint32_t left = size;
  if (files_.FileSeek(data_.FileHandle, offset + kModPatternsAt)) {
    left = files_.FileRead(data_.FileHandle, buffer, size).value_or(size);
  }
  // Patterns the file does not have in full play as empty rows, not as stale memory.
  memory.Fill(buffer.Linear() + size - left, left, 0);
  (void)files_.FileClose(data_.FileHandle);
  return true;
}

void ModuleLoader::ResetSequencer() {
  data_.OrderPosition = 0xFF;
  data_.RowOffset = static_cast<std::uint16_t>(data_.PatternBytes - data_.RowBytes);
  data_.Speed = 6;
  data_.SpeedCounter = 6;
  for (ChannelState& channel : data_.Channels) channel = ChannelState{};
  for (std::size_t voice = 0; voice < data_.PanTable.size(); ++voice) {
    data_.PanTable[voice] = kPanPattern[voice % kPanPattern.size()];
  }
}

}  // namespace show
