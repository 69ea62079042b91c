#include "tools/compose/core/harmony.h"
#include "tools/compose/core/require.h"

#include <string>

namespace compose {

namespace {

int PitchClassOf(char letter) {
  switch (letter) {
    case 'C':
      return 0;
    case 'D':
      return 2;
    case 'E':
      return 4;
    case 'F':
      return 5;
    case 'G':
      return 7;
    case 'A':
      return 9;
    case 'B':
      return 11;
    default:
      Require(false, "not a note letter");
      return 0;
  }
}

// Reads a letter and an optional accidental; returns the pitch class and advances `at`.
int ReadPitchClass(std::string_view text, std::size_t& at) {
  int pc = PitchClassOf(text.at(at++));
  if (at < text.size() && text[at] == '#') {
    ++pc;
    ++at;
  } else if (at < text.size() && text[at] == 'b') {
    --pc;
    ++at;
  }
  return (pc + 12) % 12;
}

}  // namespace

Chord ParseChord(std::string_view symbol) {
  std::size_t at = 0;
  Chord c;
  c.pitch_class = ReadPitchClass(symbol, at);
  const std::string_view rest = symbol.substr(at);
  if (rest.empty()) {
    c.quality = Quality::kMajor;
  } else if (rest == "m") {
    c.quality = Quality::kMinor;
  } else {
    Require(rest == "sus2", "unknown chord quality");
    c.quality = Quality::kSus2;
  }
  return c;
}

std::vector<Chord> ParseChords(std::string_view symbols) {
  std::vector<Chord> chords;
  std::size_t at = 0;
  while (at < symbols.size()) {
    if (symbols[at] == ' ' || symbols[at] == '|') {
      ++at;
      continue;
    }
    std::size_t end = symbols.find_first_of(" |", at);
    if (end == std::string_view::npos) end = symbols.size();
    chords.push_back(ParseChord(symbols.substr(at, end - at)));
    at = end;
  }
  return chords;
}

int ParseNote(std::string_view name) {
  std::size_t at = 0;
  const int pc = ReadPitchClass(name, at);
  // Octave change for B# and Cb is not needed here; the octave digit follows.
  const int octave = std::stoi(std::string(name.substr(at)));
  int midi = 12 * (octave + 1) + pc;
  // "B#" and "Cb" wrap their pitch class; correct the octave for them.
  if (name[0] == 'C' && pc == 11) midi -= 12;
  if (name[0] == 'B' && pc == 0) midi += 12;
  return midi;
}

int RootFrom(const Chord& chord, int lowest) {
  return lowest + ((chord.pitch_class - lowest % 12) + 12) % 12;
}

int SecondTone(const Chord& chord) {
  switch (chord.quality) {
    case Quality::kMinor:
      return 3;
    case Quality::kMajor:
      return 4;
    case Quality::kSus2:
      return 2;
  }
  return 3;
}

Voice PadVoice(const Chord& chord) {
  switch (chord.quality) {
    case Quality::kMinor:
      return Voice::kPadMinor;
    case Quality::kMajor:
      return Voice::kPadMajor;
    case Quality::kSus2:
      return Voice::kPadSus2;
  }
  return Voice::kPadMinor;
}

Voice StabVoice(const Chord& chord) {
  return chord.quality == Quality::kMajor ? Voice::kStabMajor : Voice::kStabMinor;
}

}  // namespace compose
