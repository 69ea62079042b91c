#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/compose/core/module.h"

// The song's instruments, synthesised here: drums, bass, chord pads and stabs, a lead, a
// pluck for arpeggios and a bell. Each becomes one 8-bit MOD sample.
namespace compose {

enum class Voice {
  kKick,
  kSnare,
  kClosedHat,
  kOpenHat,
  kCrash,
  kReverseCrash,
  kImpact,
  kTom,
  kRiser,
  kBass,
  kPadMinor,
  kPadMajor,
  kPadSus2,
  kStabMinor,
  kStabMajor,
  kLead,
  kPluck,
  kBell,
};
inline constexpr int kVoiceCount = 18;

struct Instrument {
  Sample sample;
  bool pitched = false;
  // Pitched: the notes it plays well (MIDI numbers) and the playback rate that sounds the
  // low one. Unpitched: the one period it was rendered for.
  int low_midi = 0;
  int high_midi = 0;
  double low_note_rate_hz = 0.0;
  std::uint16_t period = 0;

  // The period that plays `midi` (pitched; asserted in range) or the fixed period.
  std::uint16_t PeriodFor(int midi) const;
};

// All instruments, indexed by Voice; sample number = index + 1.
std::vector<Instrument> BuildInstruments();

inline int SampleNumber(Voice v) {
  return static_cast<int>(v) + 1;
}

// Parts of the set, one file each.
Instrument MakeKick();
Instrument MakeSnare();
Instrument MakeHat(bool open);
Instrument MakeCrash();
Instrument MakeReverseCrash(const Instrument& crash);
Instrument MakeImpact();
Instrument MakeTom();
Instrument MakeRiser();
Instrument MakeBass();
Instrument MakePad(Voice which);
Instrument MakeStab(Voice which);
Instrument MakeLead();
Instrument MakePluck();
Instrument MakeBell();

}  // namespace compose
