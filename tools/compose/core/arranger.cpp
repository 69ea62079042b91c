#include "tools/compose/core/arranger.h"

#include <string>

#include "tools/compose/core/tempo_fit.h"
#include "tools/compose/core/tuning.h"

namespace compose {

namespace {

char At(std::string_view pattern, int i) {
  return pattern[static_cast<std::size_t>(i) % pattern.size()];
}

std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == '|' || text[at] == '\n') {
      ++at;
      continue;
    }
    std::size_t end = text.find_first_of(" |\n", at);
    if (end == std::string_view::npos) end = text.size();
    tokens.push_back(text.substr(at, end - at));
    at = end;
  }
  return tokens;
}

constexpr int kRelease = 0x0F;  // volume slide: 15 down per tick

}  // namespace

Arranger::Arranger(Song& song, std::vector<std::uint32_t> row_ticks, MixLevels levels)
    : song_(song), row_ticks_(std::move(row_ticks)), levels_(levels) {}

std::vector<Chord> Arranger::ChordsOf(std::string_view chords) const {
  return ParseChords(chords);
}

void Arranger::Drums(int row, int rows, std::string_view kick, std::string_view snare,
                     std::string_view hats) {
  for (int i = 0; i < rows; ++i) {
    const int r = row + i;
    if (!kick.empty()) {
      const char k = At(kick, i);
      if (k == 'X') song_.Note(r, kKickChannel, Voice::kKick, 0, levels_.kick);
      if (k == 'x') song_.Note(r, kKickChannel, Voice::kKick, 0, levels_.kick_soft);
    }
    if (!snare.empty()) {
      const char s = At(snare, i);
      if (s == 'X') song_.Note(r, kSnareChannel, Voice::kSnare, 0, levels_.snare);
      if (s == 'x') song_.Note(r, kSnareChannel, Voice::kSnare, 0, levels_.snare_soft);
      if (s == 'g') song_.Note(r, kSnareChannel, Voice::kSnare, 0, levels_.snare_ghost);
    }
    if (!hats.empty()) {
      const char h = At(hats, i);
      if (h == 'x') song_.Note(r, kHatChannel, Voice::kClosedHat, 0, levels_.hat);
      if (h == 'X') song_.Note(r, kHatChannel, Voice::kClosedHat, 0, levels_.hat_accent);
      if (h == 'g') song_.Note(r, kHatChannel, Voice::kClosedHat, 0, levels_.hat_ghost);
      if (h == 'o') song_.Note(r, kHatChannel, Voice::kOpenHat, 0, levels_.hat);
      if (h == 'O') song_.Note(r, kHatChannel, Voice::kOpenHat, 0, levels_.hat_accent);
    }
  }
}

void Arranger::Bass(int row, int rows, std::string_view pattern, std::string_view chords,
                    int rows_per_chord, int level) {
  const auto list = ChordsOf(chords);
  for (int i = 0; i < rows; ++i) {
    const Chord& chord = list[static_cast<std::size_t>(i / rows_per_chord) % list.size()];
    const int root = RootFrom(chord, 28);
    const char c = At(pattern, i);
    int midi = -1;
    if (c == 'R') midi = root;
    if (c == 'O') midi = root + 12;
    if (c == 'F') midi = root + 7;
    if (c == 'T') midi = root + SecondTone(chord);
    if (midi >= 0)
      song_.Note(row + i, kBassChannel, Voice::kBass, midi, level < 0 ? levels_.bass : level);
    if (c == '-') song_.Effect(row + i, kBassChannel, 0xA, kRelease);
  }
}

void Arranger::Arp(int row, int rows, std::string_view pattern, std::string_view chords,
                   int rows_per_chord, int level) {
  const auto list = ChordsOf(chords);
  for (int i = 0; i < rows; ++i) {
    const Chord& chord = list[static_cast<std::size_t>(i / rows_per_chord) % list.size()];
    const int root = RootFrom(chord, 64);
    const char c = At(pattern, i);
    if (c < '0' || c > '3') continue;
    const int offsets[] = {0, SecondTone(chord), 7, 12};
    song_.Note(row + i, kArpChannel, Voice::kPluck, root + offsets[c - '0'], level);
  }
}

void Arranger::Pads(int row, int rows, std::string_view chords, int rows_per_chord, int level) {
  const auto list = ChordsOf(chords);
  for (int i = 0; i < rows; i += rows_per_chord) {
    const Chord& chord = list[static_cast<std::size_t>(i / rows_per_chord) % list.size()];
    if (pad_chord_ && *pad_chord_ == chord) continue;
    const int r = row + i;
    const int old = pad_channel_;
    pad_channel_ = old == kPadChannelA ? kPadChannelB : kPadChannelA;
    song_.Note(r, pad_channel_, PadVoice(chord), RootFrom(chord, 52), level);
    if (pad_chord_) {
      for (int k = 0; k < 4 && r + k < song_.rows(); ++k) song_.Effect(r + k, old, 0xA, 0x01);
    }
    pad_chord_ = chord;
  }
}

void Arranger::PadsFade(int row, int rows) {
  for (int k = 0; k < rows && row + k < song_.rows(); ++k) {
    song_.Effect(row + k, kPadChannelA, 0xA, 0x01);
    song_.Effect(row + k, kPadChannelB, 0xA, 0x01);
  }
  pad_chord_.reset();
}

void Arranger::Melody(int row, int channel, Voice voice, std::string_view tokens, int level) {
  int r = row;
  for (std::string_view t : Tokens(tokens)) {
    if (t == "-") {
      song_.Effect(r, channel, 0xA, kRelease);
    } else if (t[0] == '~') {
      song_.Legato(r, channel, voice, ParseNote(t.substr(1)));
    } else if (t != ".") {
      song_.Note(r, channel, voice, ParseNote(t), level);
    }
    ++r;
  }
}

void ApplyDefaultLevels(std::vector<Instrument>& instruments, const MixLevels& levels) {
  auto set = [&](Voice v, int level) {
    instruments[static_cast<int>(v)].sample.volume = static_cast<std::uint8_t>(level);
  };
  set(Voice::kKick, levels.kick);
  set(Voice::kSnare, levels.snare);
  set(Voice::kClosedHat, levels.hat);
  set(Voice::kOpenHat, levels.hat);
  set(Voice::kCrash, levels.crash);
  set(Voice::kReverseCrash, levels.reverse_crash);
  set(Voice::kImpact, levels.impact);
  set(Voice::kTom, levels.tom);
  set(Voice::kBass, levels.bass);
  for (Voice v : {Voice::kPadMinor, Voice::kPadMajor, Voice::kPadSus2}) set(v, levels.pad);
  for (Voice v : {Voice::kStabMinor, Voice::kStabMajor}) set(v, levels.stab);
  set(Voice::kLead, levels.lead);
  set(Voice::kPluck, levels.arp);
  set(Voice::kBell, levels.bell);
}

int TokenCount(std::string_view tokens) {
  return static_cast<int>(Tokens(tokens).size());
}

void Arranger::Echo(int row, int rows, int delay, int end_row) {
  for (int r = row; r < row + rows; ++r) {
    const int to = r + delay;
    if (to >= end_row) break;
    const Cell& from = song_.CellAt(r, kLeadChannel);
    if (from.sample == 0 && from.period == 0 && !from.HasEffect()) continue;
    if (from.HasEffect() && from.effect != 0xC && from.effect != 0xA) continue;
    if (from.effect == 0xA && from.sample == 0) {
      song_.Effect(to, kEchoChannel, 0xA, from.param);
      continue;
    }
    song_.CopyCell(to, kEchoChannel, from, levels_.echo);
  }
}

void Arranger::Crash(int row, int channel) {
  song_.Note(row, channel, Voice::kCrash, 0, levels_.crash);
}

void Arranger::Impact(int row) {
  song_.Note(row, kKickChannel, Voice::kImpact, 0, levels_.impact);
}

void Arranger::Stab(int row, std::string_view chord) {
  const Chord c = ParseChord(chord);
  song_.Note(row, kEchoChannel, StabVoice(c), RootFrom(c, 64), levels_.stab);
}

void Arranger::Tom(int row, std::string_view note, int channel) {
  song_.Note(row, channel, Voice::kTom, ParseNote(note), levels_.tom);
}

void Arranger::ReverseCrashInto(int row) {
  const Instrument& sweep = song_.instrument(Voice::kReverseCrash);
  const double seconds =
      static_cast<double>(sweep.sample.data.size()) / PlaybackRateHz(sweep.period);
  const auto length_ticks = static_cast<std::uint32_t>(seconds * 500.0762);
  const std::uint32_t end = row_ticks_.at(row);
  int start = row;
  while (start > 0 && row_ticks_[start - 1] + length_ticks >= end) --start;
  song_.Note(start, kFxChannel, Voice::kReverseCrash, 0, levels_.reverse_crash);
}

void Arranger::Riser(int row, int rows, int from_level, int to_level, int channel) {
  // From a low rate to four times the rendered one; the period slide runs on the rows
  // between the volume steps.
  constexpr int kFromPeriod = 520, kToPeriod = 90;
  song_.NoteAtPeriod(row, channel, Voice::kRiser, kFromPeriod, from_level);
  int slide_rows = 0;
  for (int i = 1; i < rows; ++i) slide_rows += i % 4 != 0;
  const int step = (kFromPeriod - kToPeriod + slide_rows * kSpeed - 1) / (slide_rows * kSpeed);
  for (int i = 1; i < rows; ++i) {
    if (i % 4 == 0) {
      song_.Volume(row + i, channel, from_level + (to_level - from_level) * i / rows);
    } else {
      song_.Effect(row + i, channel, 0x1, step);
    }
  }
}

}  // namespace compose
