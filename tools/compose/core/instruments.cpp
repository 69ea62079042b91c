#include "tools/compose/core/instruments.h"
#include "tools/compose/core/require.h"

#include "tools/compose/core/det_math.h"
#include "tools/compose/core/tuning.h"

namespace compose {

std::uint16_t Instrument::PeriodFor(int midi) const {
  if (!pitched) return period;
  Require(midi >= low_midi && midi <= high_midi, "note outside the instrument's range");
  return PeriodForRate(low_note_rate_hz * Exp2((midi - low_midi) / 12.0));
}

std::vector<Instrument> BuildInstruments() {
  std::vector<Instrument> set(kVoiceCount);
  auto put = [&](Voice v, Instrument i) { set[static_cast<int>(v)] = std::move(i); };
  put(Voice::kKick, MakeKick());
  put(Voice::kSnare, MakeSnare());
  put(Voice::kClosedHat, MakeHat(false));
  put(Voice::kOpenHat, MakeHat(true));
  put(Voice::kCrash, MakeCrash());
  put(Voice::kReverseCrash, MakeReverseCrash(set[static_cast<int>(Voice::kCrash)]));
  put(Voice::kImpact, MakeImpact());
  put(Voice::kTom, MakeTom());
  put(Voice::kRiser, MakeRiser());
  put(Voice::kBass, MakeBass());
  put(Voice::kPadMinor, MakePad(Voice::kPadMinor));
  put(Voice::kPadMajor, MakePad(Voice::kPadMajor));
  put(Voice::kPadSus2, MakePad(Voice::kPadSus2));
  put(Voice::kStabMinor, MakeStab(Voice::kStabMinor));
  put(Voice::kStabMajor, MakeStab(Voice::kStabMajor));
  put(Voice::kLead, MakeLead());
  put(Voice::kPluck, MakePluck());
  put(Voice::kBell, MakeBell());
  return set;
}

}  // namespace compose
