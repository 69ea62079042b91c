// Credits: four eight-bar sections while the names scroll, then the outro that the show
// fades out and that leads back to the beginning when the song loops.
#include <string>

#include "tools/compose/core/composer.h"
#include "tools/compose/core/themes.h"

namespace compose {

using namespace themes;

void Composer::Credits() {
  const MixLevels& lv = a_.levels();
  const int r = First("credits");
  const int n = Rows("credits");
  const int part = n / 4;  // 128 rows: eight bars

  // Theme B, gently.
  a_.Crash(r);
  a_.Drums(r, 64, "", "", "g.x.g.x.g.x.g.x.");
  a_.Drums(r + 64, part - 68, kKickHalf, kSnareHalf, kHats8);
  a_.Drums(r + part - 4, 4, "X...", "xxXX", "");
  a_.Pads(r, part, kThemeBChords, 16, lv.pad);
  a_.Bass(r, part, kBassHalf, kThemeBChords, 16);
  a_.Arp(r, part, kArpEighths, kThemeBChords, 16, lv.arp - 4);
  Lead(r, Bars(kThemeB, 0, 8));

  // Theme A with the full groove.
  int s = r + part;
  a_.Crash(s);
  a_.Drums(s, part - 4, kKickRock, kSnareBackGhost, kHats8Open);
  a_.Drums(s + part - 4, 4, "X.X.", "xXxX", "");
  a_.Pads(s, part, kThemeAChords, 16, lv.pad);
  a_.Bass(s, part, kBassGroove, kThemeAChords, 16);
  a_.Arp(s, part, kArpRoll, kThemeAChords, 16, lv.arp - 6);
  Lead(s, Bars(kThemeA, 0, 8));

  // Interlude: theme B on the bell.
  s += part;
  a_.Crash(s);
  a_.Drums(s, part - 4, kKickHalf, kSnareHalf, kHats16);
  a_.Drums(s + part - 4, 4, "X.X.", "XXXX", "");
  a_.Pads(s, part, kThemeBChords, 16, lv.pad);
  a_.Bass(s, part, kBassDrive, kThemeBChords, 16);
  a_.Melody(s, kArpChannel, Voice::kBell, Bars(kThemeB, 0, 8), lv.bell);

  // Theme A once more, with the bell's counter-line and crashes every four bars.
  s += part;
  a_.Crash(s);
  a_.Crash(s + 64);
  a_.Drums(s, part - 4, kKickBreak, kSnareBackGhost, kHats16);
  a_.Drums(s + part - 4, 4, "X.X.", "XXXX", "");
  a_.Pads(s, part, kThemeAChords, 16, lv.pad);
  a_.Bass(s, part, kBassDrive, kThemeAChords, 16);
  a_.Melody(s, kArpChannel, Voice::kBell,
            "A5 . . . . . . . . . . . . . . . | C6 . . . . . . . A5 . . . . . . . |"
            "G5 . . . . . . . . . . . E5 . . . | B5 . . . . . . . D5 . . . . . . . |"
            "C6 . . . . . . . B5 . . . A5 . . . | A5 . . . . . . . F5 . . . . . . . |"
            "E5 . . . . . . . G5 . . . . . . . | B5 . . . . . . . . . . . . . . .",
            lv.bell - 6);
  Lead(s, Bars(kThemeA, 0, 8));

  // Outro: the show fades out here. Pads and bell settle on A and fade away, so the loop
  // back to the intro's first chord is clean.
  const int o = First("outro");
  const int on = Rows("outro");
  a_.Crash(o);
  a_.Impact(o);
  a_.Pads(o, on - 16, "Am Asus2", 32, lv.pad);
  a_.PadsFade(o + on - 16, 16);
  a_.Bass(o, on, "R.............................-.", "Am Asus2", 32, lv.bass - 10);
  a_.Melody(o, kArpChannel, Voice::kBell,
            "E5 . . . . . . . A5 . . . . . . . | C6 . . . . . . . B5 . . . . . . . |"
            "A5 . . . . . . . E5 . . . . . . . | A5 . . . . . . . . . . . . . . .",
            lv.bell);
}

}  // namespace compose
