#include "app/play/module_session.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "machine/time.h"

namespace app {

namespace {

// The module as the machine's DOS sees it, in a folder of its own.
constexpr std::string_view kDosName = "MODULE.MOD";
// No MOD is larger: 255 patterns of 32 channels and 31 samples of 128 KB.
constexpr std::uintmax_t kLargestModuleBytes = 8u << 20;
constexpr machine::Picoseconds kStep = 20 * machine::kMillisecond;
// Without a limit, a song that never ends by the rules of SongEnd stops after an hour.
constexpr double kLongestSongSeconds = 3600;

// A temporary folder holding a copy of the module, removed with the object.
class ModuleFolder {
 public:
  ~ModuleFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  bool Prepare(const std::filesystem::path& module_file, std::string& error) {
    std::ifstream in(module_file, std::ios::binary);
    std::error_code ec;
    if (!in || std::filesystem::is_directory(module_file, ec)) {
      error = fmt::format("cannot read {}", module_file.string());
      return false;
    }
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "plonderijk-play-XXXXXX").string();
    if (ec || mkdtemp(pattern.data()) == nullptr) {
      error = "cannot create a temporary folder";
      return false;
    }
    path_ = pattern;
    std::ofstream out(path_ / kDosName, std::ios::binary);
    // Piece by piece, up to the largest module there is.
    std::array<char, 64 * 1024> piece;
    for (std::uintmax_t left = kLargestModuleBytes; left > 0 && in && out;) {
      in.read(piece.data(),
              static_cast<std::streamsize>(std::min<std::uintmax_t>(piece.size(), left)));
      out.write(piece.data(), in.gcount());
      left -= static_cast<std::uintmax_t>(in.gcount());
    }
    if (!out) {
      error = "cannot write a temporary copy of the module";
      return false;
    }
    return true;
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string LoadError(std::uint8_t error, const show::PlayerData& data) {
  switch (error) {
    case show::kLoadCardTooSmall:
      return fmt::format("its samples need {} KB of card memory; the card has {} KB",
                         (show::SampleBytesNeeded(data) + 1023) / 1024,
                         data.GusConfig.CardMemoryKB);
    case show::kLoadNotRecognised:
      return "not a module this player knows (no MOD signature at byte 1080, and no MTM header)";
    case show::kLoadShortSample:
      return "the file ends before the sample data its headers describe";
    case show::kLoadNoMemory:
      return "the module does not fit in the machine's memory";
    default:
      return fmt::format("the module could not be loaded (error {})", error);
  }
}

}  // namespace

ModuleSession::ModuleSession(const PlayOptions& options, SoundSink& sink, SessionObserver& observer,
                             std::function<bool()> stop_requested)
    : options_(options),
      sink_(sink),
      observer_(observer),
      stop_requested_(std::move(stop_requested)),
      pipeline_(sink, !sink.Paced()) {}

SessionResult ModuleSession::Run() {
  ModuleFolder folder;
  if (!folder.Prepare(options_.module_file, result_.error)) return result_;
  machine::MachineConfig config;
  config.data_dir = folder.path();
  machine::Machine pc(config);
  machine_ = &pc;
  pc.Run([this](machine::Cpu& cpu, machine::Registers& start) { Program(cpu, start); });
  machine_ = nullptr;
  if (!result_.error.empty()) return result_;
  std::string error;
  if (!sink_.Finish(error)) {
    result_.error = error;
    return result_;
  }
  result_.ok = true;
  result_.samples = pipeline_.written();
  return result_;
}

void ModuleSession::Program(machine::Cpu& cpu, const machine::Registers& start) {
  // The program's block down to its stack, so that DOS has memory to give.
  machine::Registers regs;
  regs.ax = 0x4A00;
  regs.es = start.ds;
  regs.bx = static_cast<std::uint16_t>((start.ss - start.ds) + start.sp / 16 + 1);
  cpu.Int(0x21, regs);
  show::Player player(cpu);
  if (!LoadModule(cpu, player, start.ds)) return;
  observer_.OnLoaded(player.data());
  PlayUntilTheEnd(cpu, player);
}

bool ModuleSession::LoadModule(machine::Cpu&, show::Player& player, std::uint16_t psp) {
  if (player.PlayerInit(7, 0, psp).carry) {
    result_.error = "the machine's sound card did not answer";
    return false;
  }
  show::PlayerLoadResult load = player.PlayerLoad(0, kDosName);
  if (load.carry) {
    result_.error = LoadError(load.error, player.data());
    return false;
  }
  const show::PlayerData& data = player.data();
  if (data.ModuleFormat == show::kModuleFormatMtm) {
    result_.error = "MTM modules are recognised but not supported: only MOD modules play";
    return false;
  }
  if (data.ChannelCount == 0) {
    result_.error = "the module has no channels (its tag is 00CH)";
    return false;
  }
  if (options_.start_order >= data.SongLength) {
    result_.error =
        fmt::format("--start {} is past the song, which has {} order positions (0 to {})",
                    options_.start_order, data.SongLength, data.SongLength - 1);
    result_.bad_options = true;
    return false;
  }
  return true;
}

void ModuleSession::PlayUntilTheEnd(machine::Cpu& cpu, show::Player& player) {
  player.PlayerSetMasterVolume(static_cast<std::uint8_t>(options_.volume));
  machine::Gus& card = *machine_->gus();
  card.TakeOutput(blocks_);  // the silence of the load is not part of the song
  blocks_.clear();
  card.ResetOutputLevels();
  heard_ = options_.start_order == 0;
  double limit_s = options_.seconds.value_or(kLongestSongSeconds);
  auto limit = static_cast<std::uint64_t>(limit_s * sink_.rate_hz());
  result_.end_reason = options_.seconds ? fmt::format("{} seconds played", limit_s)
                                        : "stopped after an hour: the song does not end";
  end_ = limit;
  player.SetRowObserver([this, &player, &cpu](const show::RowEvent& row) {
    OnRow(row, player.data(), cpu.memory());
  });
  player.PlayerStartClock(2);
  while (position_ < *end_ && result_.error.empty() && !pipeline_.failed()) {
    cpu.Wait(kStep);
    Pump();
    if (stop_requested_ && stop_requested_()) {
      result_.end_reason = "stopped";
      break;
    }
  }
  result_.levels = card.OutputLevels();
  player.PlayerStopClock();
  player.PlayerFree();
  Pump();
  pipeline_.Finish(*end_);
  if (result_.error.empty()) result_.error = pipeline_.error();
}

void ModuleSession::OnRow(const show::RowEvent& row, const show::PlayerData& data,
                          machine::Memory& memory) {
  Pump();
  if (!heard_ && !ReachesTheStart(row, data, memory)) return;
  std::optional<SongEnd::Verdict> verdict = song_end_.OnRow(row, data, memory);
  if (verdict) {
    ++ends_;
    // At the end the player goes on as the module says (to order position 0, or back where a
    // jump leads); another pass begins with this row. After speed 0 it would only hold a row.
    if (ends_ < options_.loops && data.Speed != 0) {
      song_end_ = SongEnd();
      song_end_.OnRow(row, data, memory);
    } else if (position_ + SamplesForTicks(data, verdict->ticks_to_play) < *end_) {
      end_ = position_ + SamplesForTicks(data, verdict->ticks_to_play);
      result_.end_reason = "end of the song: " + verdict->reason;
      if (options_.loops > 1) result_.end_reason += fmt::format(" (pass {})", ends_);
    }
  }
  if (position_ < *end_) observer_.OnRow({position_, row.OrderPosition, row.Row, row.Pattern});
}

bool ModuleSession::ReachesTheStart(const show::RowEvent& row, const show::PlayerData& data,
                                    machine::Memory& memory) {
  if (row.OrderPosition == options_.start_order) {
    // The sound begins with this row, the player's state (speed, tempo, notes still
    // sounding) as the song has made it so far.
    heard_ = true;
    song_end_ = SongEnd();
    machine_->gus()->ResetOutputLevels();
    return true;
  }
  if (std::optional<SongEnd::Verdict> verdict = song_end_.OnRow(row, data, memory)) {
    result_.error = fmt::format("--start {}: the song never plays order position {} ({})",
                                options_.start_order, options_.start_order, verdict->reason);
    result_.bad_options = true;
  }
  return false;
}

void ModuleSession::Pump() {
  blocks_.clear();
  machine_->gus()->TakeOutput(blocks_);
  // Before the start position the sound is made (the player's state depends on it) but not
  // heard.
  if (!heard_) return;
  std::uint32_t out_rate = sink_.rate_hz();
  for (const machine::AudioBlock& block : blocks_) {
    // The card's exact rate is numerator / denominator Hz.
    std::uint64_t numerator = block.rate_numerator ? block.rate_numerator : block.rate_hz;
    std::uint64_t denominator = block.rate_numerator ? block.rate_denominator : 1;
    if (numerator == 0) continue;
    if (numerator != carry_rate_numerator_ || denominator != carry_rate_denominator_) {
      carry_rate_numerator_ = numerator;
      carry_rate_denominator_ = denominator;
      position_carry_ = 0;
    }
    std::uint64_t scaled = position_carry_ + block.samples.size() * out_rate * denominator;
    position_ += scaled / numerator;
    position_carry_ = scaled % numerator;
  }
  pipeline_.Write(std::move(blocks_), *end_);
  blocks_.clear();
}

// PC-timer clock: a tick every TempoModulus / TempoIncrement interrupts of 2386 / 1193182 s.
std::uint64_t ModuleSession::SamplesForTicks(const show::PlayerData& data,
                                             std::uint32_t ticks) const {
  if (data.TempoIncrement == 0) return 0;
  double seconds = ticks * 2386.0 / 1193182.0 * data.TempoModulus / data.TempoIncrement;
  return static_cast<std::uint64_t>(seconds * sink_.rate_hz());
}

}  // namespace app
