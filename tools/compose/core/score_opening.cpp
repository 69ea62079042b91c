// The opening picture: a slow beginning on the picture's flashes, drums when the picture
// stays, the theme, and a build with a hit on every step of the wipe.
#include <string>

#include "tools/compose/core/composer.h"
#include "tools/compose/core/themes.h"

namespace compose {

using namespace themes;

void Composer::Opening() {
  const MixLevels& lv = a_.levels();

  // Intro: the first flash. A wide chord, a low drone and a bell.
  int r = First("intro");
  a_.Impact(r);
  a_.Crash(r);
  a_.Pads(r, 64, "Asus2 F", 32, lv.pad - 8);
  a_.Bass(r, 64, "R...............................", "Asus2 F", 32, lv.bass - 14);
  a_.Melody(r, kArpChannel, Voice::kBell,
            "A5 . . . . . . . E5 . . . . . . . | B5 . . . . . . . A5 . . . E5 . . . |"
            "C6 . . . . . . . A5 . . . F5 . . . | G5 . . . . . . . A5 . . . . . . .",
            lv.bell);
  a_.ReverseCrashInto(First("rise"));

  // Rise: second flash, the harmony turns towards the dominant.
  r = First("rise");
  a_.Impact(r);
  a_.Crash(r);
  a_.Pads(r, Rows("rise"), "Dm Esus2 E", 16, lv.pad - 5);
  a_.Bass(r, Rows("rise"), "R...............", "Dm E E", 16, lv.bass - 10);
  a_.Melody(r, kArpChannel, Voice::kBell,
            "A5 . . . . . . . F5 . . . D5 . . . | B5 . . . . . . . . . . . E5 . . . | G#5 . . .",
            lv.bell);
  a_.ReverseCrashInto(First("pulse"));

  // Pulse: third flash, a pulse sets the tempo.
  r = First("pulse");
  a_.Impact(r);
  a_.Crash(r);
  a_.Pads(r, Rows("pulse"), "F G", 16, lv.pad - 3);
  a_.Bass(r, Rows("pulse"), kBassPulse, "F G", 16, lv.bass - 8);
  a_.Arp(r, Rows("pulse"), kArpRoll, "F G", 16, lv.arp - 4);
  a_.Drums(r, Rows("pulse"), "", "", "..g...g...g...g.");
  a_.ReverseCrashInto(First("groove"));

  // Groove: the picture stays and the drums come in.
  r = First("groove");
  a_.Crash(r);
  a_.Drums(r, 60, kKickRock, kSnareBack, kHats8Open);
  a_.Drums(r + 60, 4, "X...", "xxXX", "");
  a_.Bass(r, 64, kBassGroove, kThemeAChords, 16);
  a_.Pads(r, 64, kThemeAChords, 16, lv.pad);
  a_.Arp(r, 64, kArpRoll, kThemeAChords, 16, lv.arp);

  // Theme: the fifth flash; the sixth gets a crash in the third bar.
  r = First("theme");
  a_.Crash(r);
  a_.Crash(CueRow("flash 6"));
  a_.Drums(r, 60, kKickBreak, kSnareBackGhost, kHats8Open);
  a_.Drums(r + 60, 4, "X.x.", "XxXX", "");
  a_.Bass(r, 64, kBassGroove, kThemeAChords, 16);
  a_.Pads(r, 64, kThemeAChords, 16, lv.pad);
  a_.Arp(r, 64, kArpEighths, kThemeAChords, 16, lv.arp - 6);
  Lead(r, Bars(kThemeA, 0, 4));

  // Build: the wipe; a tom on each of its sixteen steps, climbing, over a riser. The toms
  // take the left-hand effects channel, the crash and riser the right-hand one.
  r = First("build");
  a_.Crash(r, kEchoChannel);
  const char* toms[16] = {"A2", "C3", "D3", "E3", "A2", "C3", "D3", "E3",
                          "C3", "D3", "E3", "G3", "D3", "E3", "G3", "A3"};
  for (int j = 0; j < 16; ++j) a_.Tom(CueRow("wipe " + std::to_string(j + 1)), toms[j], kFxChannel);
  a_.Drums(r, 64, kKickFour, "", "");
  a_.Drums(r, 32, "", kSnareBack, kHatsOff);
  a_.Drums(r + 32, 16, "", "x.x.x.x.x.x.x.x.", kHatsOff);
  a_.Drums(r + 48, 16, "", "xxxxxxxxXXXXXXXX", "");
  a_.Riser(r + 16, 48, 4, 34, kEchoChannel);
  a_.Pads(r, 64, "Dm Bb Esus2 E", 16, lv.pad);
  a_.Bass(r, 64, kBassPulse, "Dm Bb Esus2 E", 16);
  a_.Arp(r, 64, kArpUp, "Dm Bb Esus2 E", 16, lv.arp - 4);
  Lead(r,
       "A5 . . . . . . . . . . . . . . . | F5 . . . . . . . D5 . . . . . . . |"
       "E5 . . . . . . . . . . . . . . . | G#5 . . . . . . . . . . . - . . .",
       false);
}

}  // namespace compose
