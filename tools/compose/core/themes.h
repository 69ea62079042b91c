#pragma once

#include <string_view>

// The song's tunes and grooves, one token or character per sixteenth-note row.
namespace compose::themes {

// Theme A, over | Am | F | C | G | Am | F | C | G |.
inline constexpr std::string_view kThemeA[8] = {
    "E5 . . . . . D5 . C5 . . . D5 . E5 .", "C5 . . . . . . . A4 . . . C5 . . .",
    "G5 . . . . . E5 . D5 . . . C5 . D5 .", "D5 . . . . . B4 . G4 . . . . . - .",
    "E5 . . . . . D5 . C5 . . . D5 . E5 .", "A5 . . . . . G5 . F5 . . . E5 . C5 .",
    "E5 . . . D5 . . . C5 . . . B4 . C5 .", "B4 . . . . . . . D5 . . . E5 . - .",
};
inline constexpr std::string_view kThemeAChords = "Am F C G";

// Theme B, over | Dm | Bb | F | C | Dm | Bb | C | E |.
inline constexpr std::string_view kThemeB[8] = {
    "D5 . . . F5 . . . A5 . . . . . . .",  "G5 . . . F5 . . . D5 . . . . . . .",
    "C5 . . . F5 . . . A5 . . . . . G5 .", "E5 . . . . . . . . . . . G5 . . .",
    "F5 . . . E5 . . . D5 . . . . . . .",  "D5 . . . F5 . . . Bb4 . . . . . . .",
    "C5 . . . E5 . . . G5 . . . . . . .",  "G#5 . . . . . . . E5 . . . D5 . - .",
};
inline constexpr std::string_view kThemeBChords = "Dm Bb F C Dm Bb C E";

// Drums, one bar each.
inline constexpr std::string_view kKickRock = "X.........X.....";
inline constexpr std::string_view kKickBreak = "X.....x...X..x..";
inline constexpr std::string_view kKickHalf = "X.........x.....";
inline constexpr std::string_view kKickFour = "X...X...X...X...";
inline constexpr std::string_view kSnareBack = "....X.......X...";
inline constexpr std::string_view kSnareBackGhost = "....X..g....X..g";
inline constexpr std::string_view kSnareHalf = "........X.......";
inline constexpr std::string_view kHats8 = "x.x.x.x.x.x.x.x.";
inline constexpr std::string_view kHats8Open = "x.x.x.x.x.x.x.o.";
inline constexpr std::string_view kHats16 = "xgXgxgXgxgXgxgog";
inline constexpr std::string_view kHatsOff = "..o...o...o...o.";

// Bass, one bar each.
inline constexpr std::string_view kBassGroove = "R..R..R.O..R..F.";
inline constexpr std::string_view kBassDrive = "R.R.O.R.R.R.O.R.";
inline constexpr std::string_view kBassPulse = "R.R.R.R.R.R.R.R.";
inline constexpr std::string_view kBassHalf = "R.......O.....F.";
inline constexpr std::string_view kBassLong = "R...............";

// Arpeggios, one bar each.
inline constexpr std::string_view kArpRoll = "0232123202321232";
inline constexpr std::string_view kArpUp = "0123012301230123";
inline constexpr std::string_view kArpEighths = "0.2.3.2.1.2.3.2.";

}  // namespace compose::themes
