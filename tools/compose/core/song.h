#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/compose/core/instruments.h"
#include "tools/compose/core/module.h"

// The song as one long run of rows, cut into sections (each section starts a pattern), with
// notes placed by instrument and pitch and volumes kept as levels until the module is
// assembled, so the whole mix can be scaled to fit the card's headroom.
namespace compose {

inline constexpr int kChannels = 10;

// What each channel plays. The card's pans put channels 0, 3, 4, 7 and 8 left of centre and
// the others right of it, so the heavy parts are shared between the sides.
enum Channel : int {
  kKickChannel = 0,  // kick; impacts where there is no kick
  kBassChannel = 1,
  kSnareChannel = 2,  // snare
  kHatChannel = 3,    // hats
  kPadChannelA = 4,   // pads alternate between A and B so chords cross-fade
  kPadChannelB = 5,
  kLeadChannel = 6,
  kArpChannel = 7,   // pluck arpeggios and bells
  kFxChannel = 8,    // crashes, reverse crashes, the riser
  kEchoChannel = 9,  // the lead's echo; stabs and tom hits
};

struct Section {
  std::string name;
  int first_row = 0;
  int rows = 0;
};

class Song {
 public:
  explicit Song(std::vector<Instrument> instruments);

  const Instrument& instrument(Voice v) const { return instruments_[static_cast<int>(v)]; }

  // Appends a section of `rows` rows and returns its first row.
  int AddSection(std::string name, int rows);
  const std::vector<Section>& sections() const { return sections_; }
  int rows() const { return static_cast<int>(cells_.size()); }

  // A note: `level` 0..64 before scaling, or -1 for the instrument's default level.
  void Note(int row, int channel, Voice voice, int midi, int level = -1);
  // A note with a period of its own (for unpitched instruments played off their rate).
  void NoteAtPeriod(int row, int channel, Voice voice, std::uint16_t period, int level = -1);
  // A copy of another cell's sample, period and effect, with its own level (-1: keep the
  // sample's default; a C command in the source is replaced).
  void CopyCell(int row, int channel, const Cell& from, int level);
  // A period change without a sample number: on a looped sample only the pitch moves.
  void Legato(int row, int channel, Voice voice, int midi);
  // An effect in the channel's column (which must be free unless it is the same effect).
  void Effect(int row, int channel, int command, int param);
  // A volume level (scaled like note levels) as command C.
  void Volume(int row, int channel, int level);
  // A command for the whole song (speed, tempo, break) put in any free effect column.
  void Global(int row, int command, int param);

  bool HasNote(int row, int channel) const;
  bool EffectFree(int row, int channel) const;
  const Cell& CellAt(int row, int channel) const;

  // Levels are multiplied by `scale` and rounded; default levels become sample volumes.
  Module Assemble(const std::string& name, double scale) const;

 private:
  struct Slot {
    Cell cell;
    int level = -2;  // -2: none; -1: the sample's default; else a level for command C
  };
  struct GlobalCommand {
    int row, command, param;
  };

  std::vector<Instrument> instruments_;
  std::vector<Section> sections_;
  std::vector<std::vector<Slot>> cells_;  // [row][channel]
  std::vector<GlobalCommand> globals_;
};

}  // namespace compose
