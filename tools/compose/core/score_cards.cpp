// The title cards: a chord stab with a crash on the card's start and on each block of
// words (576 ticks apart, twelve rows: a three-beat pattern across the bar), then a groove
// that leads into the next part.
#include <string>
#include <vector>

#include "tools/compose/core/composer.h"
#include "tools/compose/core/harmony.h"
#include "tools/compose/core/themes.h"

namespace compose {

using namespace themes;

namespace {

struct CardMusic {
  const char* chords[5];  // one per hit: the start and each block
  const char* answer;     // lead phrase after the last block, or nullptr
};

constexpr CardMusic kCards[6] = {
    {{"Am", "F", "G", "E"}, "B4 . . . D5 . . . E5 . . . G#5 . . . . . . . - . . ."},
    {{"Dm", "Bb", "C", "A"}, "C#5 . . . E5 . . . A5 . . . . . . . G5 . . . - . . ."},
    {{"Am", "F", "G", "E"}, "E5 . . . D5 . . . B4 . . . G#4 . . . . . . . - . . ."},
    {{"Dm", "Bb", "C", "E"}, "G#4 . . . B4 . . . D5 . . . E5 . . . F5 . . . E5 . - ."},
    {{"F", "G", "Am", "E"}, "E5 . . . G#5 . . . B4 . . . E5 . . . D5 . . . - . . ."},
    {{"Am", "F", "G", "Am", "A"}, nullptr},
};

}  // namespace

void Composer::TitleCard(int index) {
  const MixLevels& lv = a_.levels();
  const std::string name = "card " + std::to_string(index);
  const CardMusic& music = kCards[index];
  const int first = First(name);
  const int rows = Rows(name);
  std::vector<int> hits = {first};
  const int blocks = index == 5 ? 4 : 3;
  for (int b = 1; b <= blocks; ++b) hits.push_back(CueRow(name + " block " + std::to_string(b)));

  // The hits: kick, stab, crash, and the pads and bass move to the hit's chord.
  for (std::size_t h = 0; h < hits.size(); ++h) {
    const int row = hits[h];
    const std::string_view chord = music.chords[h];
    a_.song().Note(row, kKickChannel, Voice::kKick, 0, lv.kick);
    a_.Stab(row, chord);
    a_.Crash(row);
    a_.Pads(row, 1, chord, 1, lv.pad);
    a_.Bass(row, 1, "R", chord, 1);
    // Between hits: a snare half way and hats on the eighths.
    if (h + 1 < hits.size() && h < 3) {
      const int gap = hits[h + 1] - row;
      a_.song().Note(row + gap / 2, kSnareChannel, Voice::kSnare, 0, lv.snare_soft);
      a_.Drums(row, gap, "", "", "x.x.x.x.x.x.");
    }
  }
  // After the third block the three-beat figure runs out to the bar line, then a bar of
  // groove (with a fill, or the last stab on card 5) leads into the next part.
  const int groove = hits[3];
  const int bar_line = first + 48;
  const int last = index == 5 ? hits[4] : first + rows;
  const std::string_view last_chord = music.chords[3];
  a_.Bass(groove + 4, last - groove - 4, kBassDrive, last_chord, 64);
  if (groove < bar_line) {
    a_.Drums(groove, bar_line - groove, "X.....x.....", "......X.....", kHats8);
  }
  a_.Drums(bar_line, last - bar_line - 4, kKickRock, kSnareBack, kHats8Open);
  if (index == 5) {
    a_.Drums(last - 4, 4, "X.x.", "xxXX", "");
    a_.Bass(hits[4], rows - (hits[4] - first), "R", music.chords[4], 64);
    a_.Drums(hits[4] + 1, first + rows - hits[4] - 1, "", "", "x.x.");
  } else {
    a_.Drums(last - 4, 4, "X.x.", "xXXX", "");
  }
  if (music.answer) Lead(groove + 4, music.answer, false);
}

}  // namespace compose
