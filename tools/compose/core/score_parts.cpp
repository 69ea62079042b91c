// The effects between the title cards.
#include <string>

#include "tools/compose/core/composer.h"
#include "tools/compose/core/themes.h"

namespace compose {

using namespace themes;

namespace {

// Theme A's counter-line for the bell, eight bars.
constexpr std::string_view kBellCounter =
    "A5 . . . . . . . . . . . . . . . | C6 . . . . . . . A5 . . . . . . . |"
    "G5 . . . . . . . . . . . E5 . . . | B5 . . . . . . . D5 . . . . . . . |"
    "C6 . . . . . . . B5 . . . A5 . . . | A5 . . . . . . . F5 . . . . . . . |"
    "E5 . . . . . . . G5 . . . . . . . | B5 . . . . . . . . . . . . . . .";

}  // namespace

// Tunnel: theme A in full; each of its four motion phases (two bars each) starts with a
// crash and adds to the groove.
void Composer::Tunnel() {
  const MixLevels& lv = a_.levels();
  const int r = First("tunnel");
  const std::string phases[4] = {"tunnel", "tunnel phase 2", "tunnel phase 3", "tunnel phase 4"};
  for (const auto& p : phases) a_.Crash(CueRow(p));
  a_.Drums(r, 32, kKickRock, kSnareBack, kHats8);
  a_.Drums(r + 32, 32, kKickRock, kSnareBackGhost, kHats8Open);
  a_.Drums(r + 64, 60, kKickBreak, kSnareBackGhost, kHats16);
  a_.Drums(r + 124, 4, "X.X.", "xXXX", "x.o.");
  a_.Bass(r, 64, kBassGroove, kThemeAChords, 16);
  a_.Bass(r + 64, 64, kBassDrive, kThemeAChords, 16);
  a_.Pads(r, 128, kThemeAChords, 16, lv.pad);
  a_.Arp(r + 64, 64, kArpRoll, kThemeAChords, 16, lv.arp - 6);
  Lead(r, Bars(kThemeA, 0, 8));
}

// Plasma: theme B over three phases of five bars and a beat; each phase starts on the
// plasma's white flash.
void Composer::Plasma() {
  const MixLevels& lv = a_.levels();
  // Phase 1: half time.
  int r = First("plasma 1");
  int n = Rows("plasma 1");
  a_.Crash(r);
  a_.Drums(r, n - 4, kKickHalf, kSnareHalf, kHats8);
  a_.Drums(r + n - 4, 4, "X...", "xxXX", "");
  a_.Pads(r, n - 4, "Dm Bb F C Dm", 16, lv.pad);
  a_.Pads(r + n - 4, 4, "E", 4, lv.pad);
  a_.Bass(r, n - 4, kBassHalf, "Dm Bb F C Dm", 16);
  a_.Bass(r + n - 4, 4, "R...", "E", 4);
  a_.Arp(r, n - 4, kArpEighths, "Dm Bb F C Dm", 16, lv.arp - 4);
  Lead(r, Bars(kThemeB, 0, 5) + "B4 . - .");

  // Phase 2: the drums step back, the arpeggio leads the harmony.
  r = First("plasma 2");
  n = Rows("plasma 2");
  a_.Crash(r);
  a_.Impact(r);
  a_.Drums(r, n - 4, "", "", "g.x.g.x.g.x.g.x.");
  a_.Drums(r + n - 4, 4, "", "xxXX", "");
  a_.Pads(r, n - 4, "Bb C Am Dm Bb", 16, lv.pad);
  a_.Pads(r + n - 4, 4, "C", 4, lv.pad);
  a_.Bass(r, n - 4, kBassLong, "Bb C Am Dm Bb", 16);
  a_.Bass(r + n - 4, 4, "R...", "C", 4);
  a_.Arp(r, n, kArpRoll, "Bb C Am Dm Bb C", 16, lv.arp);
  Lead(r,
       "D5 . . . . . . . F5 . . . . . . . | E5 . . . . . . . G5 . . . . . . . |"
       "A5 . . . . . . . . . . . G5 . . . | F5 . . . . . . . E5 . . . D5 . . . |"
       "D5 . . . . . . . . . . . . . - . | E5 . - .");

  // Phase 3: full groove.
  r = First("plasma 3");
  n = Rows("plasma 3");
  a_.Crash(r);
  a_.Drums(r, n - 4, kKickBreak, kSnareBackGhost, kHats16);
  a_.Drums(r + n - 4, 4, "X.X.", "XXXX", "");
  a_.Pads(r, n, "Dm Bb F C E E", 16, lv.pad);
  a_.Bass(r, n, kBassDrive, "Dm Bb F C E E", 16);
  a_.Arp(r, n - 4, kArpRoll, "Dm Bb F C E", 16, lv.arp - 6);
  Lead(r, Bars(kThemeB, 0, 4) + std::string(kThemeB[7]) + " | B4 . - .");
}

// Field: the second half of theme A over a steady groove.
void Composer::Field() {
  const MixLevels& lv = a_.levels();
  const int r = First("field");
  const int n = Rows("field");
  a_.Crash(r);
  a_.Drums(r, n - 4, kKickRock, kSnareBack, kHats8Open);
  a_.Drums(r + n - 4, 4, "X.x.", "xXxX", "");
  a_.Pads(r, n, "Am F C G Am E", 16, lv.pad);
  a_.Bass(r, n, kBassGroove, "Am F C G Am E", 16);
  a_.Arp(r, n, kArpUp, "Am F C G Am E", 16, lv.arp - 4);
  Lead(r, Bars(kThemeA, 4, 4) + "A4 . . . . . . . . . . . . . - . | B4 . - .");
}

// Fractal: a breakdown while the card fades and the logo crosses, a roll on the curtain,
// and the drop when the set appears.
void Composer::Fractal() {
  const MixLevels& lv = a_.levels();
  int r = First("breakdown");
  a_.Impact(r);
  a_.Crash(r);
  a_.Stab(CueRow("fractal logo"), "Am");  // the card has faded; the logo sets off
  a_.Pads(r, Rows("breakdown"), "Am F", 16, lv.pad - 6);
  a_.Bass(r, Rows("breakdown"), kBassLong, "Am F", 16, lv.bass - 8);
  a_.Melody(r, kArpChannel, Voice::kBell,
            "E5 . . . . . . . A5 . . . . . . . | C6 . . . . . . . A5 . . . F5 . . .", lv.bell);

  r = First("curtain");
  const int n = Rows("curtain");
  a_.Crash(r);
  a_.Tom(r, "E3");
  a_.Pads(r, n, "E", n, lv.pad);
  a_.Bass(r, n, "R.......", "E", n);
  a_.Drums(r, n, "X...X...", "xxxxXXXX", "");

  r = First("drop");
  const int d = Rows("drop");
  a_.Impact(r);
  a_.Crash(r);
  a_.Drums(r, 64, kKickBreak, kSnareBackGhost, kHats16);
  a_.Drums(r + 64, d - 68, kKickRock, kSnareBack, kHats8);
  a_.Drums(r + d - 4, 4, "X.X.", "XXXX", "");
  a_.Pads(r, d, "Am F C G E", 16, lv.pad);
  a_.Bass(r, d, kBassDrive, "Am F C G E", 16);
  a_.Arp(r, 64, kArpRoll, kThemeAChords, 16, lv.arp - 6);
  Lead(r, Bars(kThemeA, 0, 4) + "B4 . . . D5 . . . E5 . - .");
}

// Warp: the climax; theme A with the bell's counter-line, two bars more, and a pickup.
void Composer::Warp() {
  const MixLevels& lv = a_.levels();
  const int r = First("warp");
  const int n = Rows("warp");
  for (int bar = 0; bar + 16 <= n; bar += 64) a_.Crash(r + bar);
  a_.Drums(r, n - 4, kKickBreak, kSnareBackGhost, kHats16);
  a_.Drums(r + n - 4, 4, "X.X.", "XXXX", "");
  const std::string chords =
      std::string(kThemeAChords) + " " + std::string(kThemeAChords) + " F G E";
  a_.Pads(r, n, chords, 16, lv.pad);
  a_.Bass(r, 128, kBassDrive, kThemeAChords, 16);
  a_.Bass(r + 128, n - 128, kBassGroove, "F G E", 16);
  a_.Melody(r, kArpChannel, Voice::kBell, kBellCounter, lv.bell - 6);
  a_.Arp(r + 128, n - 128, kArpRoll, "F G E", 16, lv.arp - 4);
  Lead(r, Bars(kThemeA, 0, 8) +
              "F5 . . . A5 . . . . . . . G5 . . . | G5 . . . . . . . B4 . . . D5 . . . |"
              "E5 . . . . . - .");
}

}  // namespace compose
