#include "tools/compose/core/score.h"
#include "tools/compose/core/require.h"

#include "tools/compose/core/composer.h"
#include "tools/compose/core/instruments.h"
#include "tools/compose/core/tempo_fit.h"

namespace compose {

namespace {

// The sections in song order and the show moment each starts on. A section's length is
// the time to the next section's start, in rows of about the nominal length; a few are
// fixed by hand where the music wants a whole number of bars.
struct PlannedSection {
  const char* name;
  const char* starts_at;
  int rows = 0;  // 0: from the timeline
};
constexpr PlannedSection kPlan[] = {
    {"intro", "opening"},           {"rise", "flash 2"},
    {"pulse", "flash 3"},           {"groove", "flash 4"},
    {"theme", "flash 5"},           {"build", "wipe 1"},
    {"card 0", "card 0"},           {"tunnel", "tunnel"},
    {"card 1", "card 1"},           {"plasma 1", "plasma"},
    {"plasma 2", "plasma phase 2"}, {"plasma 3", "plasma phase 3"},
    {"card 2", "card 2"},           {"field", "field"},
    {"card 3", "card 3"},           {"breakdown", "fractal", 32},
    {"curtain", "fractal curtain"}, {"drop", "fractal set"},
    {"card 4", "card 4"},           {"warp", "warp"},
    {"card 5", "card 5"},           {"credits", "credits"},
    {"outro", "credits fade", 64},
};
// Row 0 cannot come before the sixth player tick at the start tempo.
constexpr std::uint32_t kFirstRowTicks = 61;

}  // namespace

std::string Bars(const std::string_view* bars, int first, int count) {
  std::string out;
  for (int i = first; i < first + count; ++i) {
    out += bars[i];
    out += " | ";
  }
  return out;
}

Composition Compose(const ShowTimeline& timeline) {
  std::vector<Instrument> instruments = BuildInstruments();
  ApplyDefaultLevels(instruments, MixLevels{});
  Composition c{Song(std::move(instruments)), {}, {}};
  constexpr int kSections = static_cast<int>(std::size(kPlan));
  std::vector<std::uint32_t> starts(kSections);
  for (int i = 0; i < kSections; ++i)
    starts[i] = i == 0 ? kFirstRowTicks : timeline.At(kPlan[i].starts_at).sync_ticks;

  std::vector<std::uint32_t> targets(kSections);
  for (int i = 0; i < kSections; ++i) {
    int rows = kPlan[i].rows;
    if (i + 1 < kSections) {
      if (rows == 0) rows = RowsFor(starts[i + 1] - starts[i], 4);
      targets[i] = starts[i + 1];
    } else {
      targets[i] = starts[i] + static_cast<std::uint32_t>(rows * TicksPerRow(kNominalBpm));
    }
    c.song.AddSection(kPlan[i].name, rows);
  }
  c.row_ticks = FitTempos(c.song, targets);

  for (const ShowMoment& m : timeline.moments) {
    const int row = NearestRow(c.row_ticks, m.sync_ticks);
    c.cues.push_back({m.label, m.sync_ticks, m.kind, row, c.row_ticks[row]});
  }
  // Every section starts on the row its moment picks.
  for (int i = 1; i < kSections; ++i) {
    for (const Cue& cue : c.cues) {
      if (cue.label == kPlan[i].starts_at)
        Require(cue.row == c.song.sections()[i].first_row,
                "a section does not start on its moment's row");
    }
  }

  Arranger arranger(c.song, c.row_ticks);
  Composer composer(arranger, c.cues);
  composer.Opening();
  composer.TitleCard(0);
  composer.Tunnel();
  composer.TitleCard(1);
  composer.Plasma();
  composer.TitleCard(2);
  composer.Field();
  composer.TitleCard(3);
  composer.Fractal();
  composer.TitleCard(4);
  composer.Warp();
  composer.TitleCard(5);
  composer.Credits();
  return c;
}

int Composer::First(std::string_view section) const {
  for (const Section& s : a_.song().sections()) {
    if (s.name == section) return s.first_row;
  }
  Require(false, "no such section");
  return 0;
}

int Composer::Rows(std::string_view section) const {
  for (const Section& s : a_.song().sections()) {
    if (s.name == section) return s.rows;
  }
  Require(false, "no such section");
  return 0;
}

int Composer::CueRow(std::string_view label) const {
  for (const Cue& c : cues_) {
    if (c.label == label) return c.row;
  }
  Require(false, "no such cue");
  return 0;
}

void Composer::Lead(int row, std::string_view tokens, bool echo) {
  a_.Melody(row, kLeadChannel, Voice::kLead, tokens, a_.levels().lead);
  if (!echo) return;
  int end = a_.song().rows();
  for (const Section& s : a_.song().sections()) {
    if (row >= s.first_row && row < s.first_row + s.rows) end = s.first_row + s.rows;
  }
  a_.Echo(row, TokenCount(tokens), 3, end);
}

}  // namespace compose
