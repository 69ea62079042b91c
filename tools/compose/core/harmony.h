#pragma once

#include <string_view>
#include <vector>

#include "tools/compose/core/instruments.h"

// Chord symbols and where each instrument voices them.
namespace compose {

enum class Quality { kMinor, kMajor, kSus2 };

struct Chord {
  int pitch_class = 0;  // 0 = C … 11 = B
  Quality quality = Quality::kMinor;
  friend bool operator==(const Chord&, const Chord&) = default;
};

// "Am", "F", "C#m", "Bb", "Esus2".
Chord ParseChord(std::string_view symbol);
// Symbols separated by spaces.
std::vector<Chord> ParseChords(std::string_view symbols);

// A note name with octave, "A4", "C#5", "Bb3", as a MIDI number.
int ParseNote(std::string_view name);

// The chord's root in a register starting at `lowest` (the octave above it, exclusive).
int RootFrom(const Chord& chord, int lowest);
// Semitones from the root to the chord's second tone (third, or second for sus2).
int SecondTone(const Chord& chord);

Voice PadVoice(const Chord& chord);
Voice StabVoice(const Chord& chord);

}  // namespace compose
