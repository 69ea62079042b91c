#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/compose/core/harmony.h"
#include "tools/compose/core/song.h"

// Writes musical material into a Song: drum patterns, bass lines and arpeggios from
// patterns over chords, cross-fading pads, melodies, and the accents that mark the show's
// moments. Patterns are strings with one character per row, repeated to fill their span;
// melodies are space-separated tokens, one per row ('|' between bars is ignored):
//   A4, C#5, Bb4  a note          ~E5  the same note held, only the pitch moves (legato)
//   .             nothing new     -    release (a quick fade)
namespace compose {

// Levels (0..64, before the mix is scaled to fit the card) of the instruments.
struct MixLevels {
  int kick = 56, kick_soft = 44;
  int snare = 60, snare_soft = 46, snare_ghost = 18;
  int hat = 38, hat_accent = 48, hat_ghost = 20;
  int bass = 42;
  int pad = 30;
  int lead = 54, echo = 17;
  int arp = 26;
  int bell = 36;
  int crash = 40, impact = 48, stab = 42, tom = 38, reverse_crash = 30;
};

// Sets each instrument's default volume to its usual level, so that most notes need no
// volume command.
void ApplyDefaultLevels(std::vector<Instrument>& instruments, const MixLevels& levels);

// Number of row tokens in a melody.
int TokenCount(std::string_view tokens);

class Arranger {
 public:
  Arranger(Song& song, std::vector<std::uint32_t> row_ticks, MixLevels levels = {});

  Song& song() { return song_; }
  const MixLevels& levels() const { return levels_; }
  const std::vector<std::uint32_t>& row_ticks() const { return row_ticks_; }

  // Kick ('X' full, 'x' soft), snare ('X', 'x', 'g' ghost) and hats ('x', 'X' accent,
  // 'g' ghost, 'o'/'O' open); an empty pattern leaves its channel alone.
  void Drums(int row, int rows, std::string_view kick, std::string_view snare,
             std::string_view hats);
  // Bass over chords: 'R' root, 'O' octave, 'F' fifth, 'T' third (or second), '-' release.
  void Bass(int row, int rows, std::string_view pattern, std::string_view chords,
            int rows_per_chord, int level = -1);
  // Plucked arpeggio: '0' root, '1' third, '2' fifth, '3' octave.
  void Arp(int row, int rows, std::string_view pattern, std::string_view chords, int rows_per_chord,
           int level);
  // Sustained chords; each change starts on the other pad channel while the old one fades.
  void Pads(int row, int rows, std::string_view chords, int rows_per_chord, int level);
  void PadsFade(int row, int rows);
  void Melody(int row, int channel, Voice voice, std::string_view tokens, int level);
  // The lead's notes of rows [row, row + rows) again on the echo channel, `delay` rows
  // later and quieter, up to (not including) `end_row`.
  void Echo(int row, int rows, int delay, int end_row);

  void Crash(int row, int channel = kFxChannel);
  void Impact(int row);
  void Stab(int row, std::string_view chord);
  void Tom(int row, std::string_view note, int channel = kEchoChannel);
  // A reverse crash timed to end as `row` is decoded.
  void ReverseCrashInto(int row);
  // Noise swept upwards in pitch from `row` for `rows` rows, its level rising.
  void Riser(int row, int rows, int from_level, int to_level, int channel = kFxChannel);

 private:
  std::vector<Chord> ChordsOf(std::string_view chords) const;

  Song& song_;
  std::vector<std::uint32_t> row_ticks_;
  MixLevels levels_;
  int pad_channel_ = kPadChannelB;
  std::optional<Chord> pad_chord_;
};

}  // namespace compose
