#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/play/play_options.h"
#include "app/play/song_end.h"
#include "app/play/sound_pipeline.h"
#include "app/play/sound_sink.h"
#include "machine/gus/output_levels.h"
#include "machine/machine.h"
#include "show/player/player.h"

namespace app {

// A row as heard: the output sample at which it was decoded.
struct PlayedRow {
  std::uint64_t sample = 0;
  int order = 0;
  int row = 0;
  int pattern = 0;
};

// What a front end learns while a module plays.
class SessionObserver {
 public:
  virtual ~SessionObserver() = default;
  virtual void OnLoaded(const show::PlayerData&) {}
  virtual void OnRow(const PlayedRow&) {}
};

struct SessionResult {
  bool ok = false;
  std::string error;         // when not ok: what was wrong with the module or the output
  std::string end_reason;    // when ok: why playing stopped
  bool bad_options = false;  // the error is about the options (--start), not the module
  std::uint64_t samples = 0;
  // The card's output while the song was heard: how much of it the 16-bit output clipped.
  machine::gus::OutputLevels levels;
};

// Plays one module file on a machine of its own through the show's player: the file is put
// into the machine's DOS folder, a small program loads it (PlayerInit, PlayerLoad, the
// master volume as asked, 64 as the show) and starts the player clock on the PC timer, and
// the card's sound goes to the sink until the song ends (the end passed `loops` - 1 times),
// the time limit passes or the caller asks to stop. With a start position the song plays
// from its beginning unheard until that position's first row, so that speed, tempo and the
// notes still sounding are what the song makes them there.
class ModuleSession {
 public:
  ModuleSession(const PlayOptions& options, SoundSink& sink, SessionObserver& observer,
                std::function<bool()> stop_requested = {});

  SessionResult Run();

 private:
  void Program(machine::Cpu& cpu, const machine::Registers& start);
  bool LoadModule(machine::Cpu& cpu, show::Player& player, std::uint16_t psp);
  void PlayUntilTheEnd(machine::Cpu& cpu, show::Player& player);
  void OnRow(const show::RowEvent& row, const show::PlayerData& data, machine::Memory& memory);
  // While the start position is not reached: whether this row reaches it (an error when the
  // song ends first).
  bool ReachesTheStart(const show::RowEvent& row, const show::PlayerData& data,
                       machine::Memory& memory);
  // Takes the card's sound made so far and sends it on, to be written up to the end.
  void Pump();
  std::uint64_t SamplesForTicks(const show::PlayerData& data, std::uint32_t ticks) const;

  const PlayOptions& options_;
  SoundSink& sink_;
  SessionObserver& observer_;
  std::function<bool()> stop_requested_;
  machine::Machine* machine_ = nullptr;
  // A file's sound is converted and written on a thread of its own; a device's in line, at
  // the pace it is heard.
  SoundPipeline pipeline_;
  SongEnd song_end_;
  std::vector<machine::AudioBlock> blocks_;
  std::uint64_t position_ = 0;  // card sound so far, in samples at the sink's rate
  std::uint64_t position_carry_ = 0;
  std::uint64_t carry_rate_numerator_ = 0;
  std::uint64_t carry_rate_denominator_ = 0;
  std::optional<std::uint64_t> end_;
  bool heard_ = false;  // the start position has been reached
  int ends_ = 0;        // song ends so far
  SessionResult result_;
};

}  // namespace app
