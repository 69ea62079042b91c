#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The six title card scripts, stored as the part reads them: blocks of 75 text bytes (5 lines
// of 15 characters, top line first) and a 4-byte little-endian delay in SyncTicks, a byte 0
// where the next block would begin.
namespace show::card_scripts {

inline constexpr std::uint8_t kKeep = 0x40;  // '@': the cell stays as it is
inline constexpr int kLines = 5;
inline constexpr int kCells = 15;
inline constexpr std::size_t kTextBytes = kLines * kCells;
inline constexpr std::size_t kBlockBytes = kTextBytes + 4;
inline constexpr int kCards = 6;

// A block as written here: each line 15 characters, A to Z draw a letter, a space clears the
// cell, '@' keeps it.
struct Block {
  std::array<std::string_view, kLines> lines;
  std::uint32_t delay_ticks;
};

inline constexpr std::string_view kKeepLine = "@@@@@@@@@@@@@@@";  // a line left as it is
inline constexpr std::string_view kBlank = "               ";

// The group, the show, and off it goes.
inline constexpr Block kCard0[] = {
    {{kKeepLine, kKeepLine, "@@QUARNELVIST@@", kKeepLine, kKeepLine}, 576},
    {{kKeepLine, kKeepLine, "PLONDERIJK DEMO", kKeepLine, kKeepLine}, 576},
    {{kKeepLine, kKeepLine, "     BEGIN     ", kKeepLine, kKeepLine}, 1344},
};
// Words fail, so: demo, this language.
inline constexpr Block kCard1[] = {
    {{"@WOORDEN@FALEN@", kKeepLine, kKeepLine, kKeepLine, kKeepLine}, 576},
    {{kKeepLine, kKeepLine, "@@DAAROM@DEMO@@", kKeepLine, kKeepLine}, 576},
    {{kKeepLine, kKeepLine, kKeepLine, kKeepLine, "@@@DEZE@TAAL@@@"}, 1344},
};
// Quarnelvist, exceptionally funny.
inline constexpr Block kCard2[] = {
    {{"@@QUARNELVIST@@", kKeepLine, kKeepLine, kKeepLine, kKeepLine}, 576},
    {{kKeepLine, kKeepLine, "@UITZONDERLIJK@", kKeepLine, kKeepLine}, 576},
    {{kKeepLine, kKeepLine, kKeepLine, kKeepLine, "@@@@GRAPPIG@@@@"}, 1344},
};
// Greetings, from, Twente: one word replacing the other on the middle line.
inline constexpr Block kCard3[] = {
    {{kKeepLine, kKeepLine, "@@@@GROETEN@@@@", kKeepLine, kKeepLine}, 576},
    {{kKeepLine, kKeepLine, "@@@@ VANAF @@@@", kKeepLine, kKeepLine}, 576},
    {{kKeepLine, kKeepLine, "@@@@TWENTUH@@@@", kKeepLine, kKeepLine}, 1344},
};
// Quarnelvist; O wet Netherlands.
inline constexpr Block kCard4[] = {
    {{"@@QUARNELVIST@@", kKeepLine, kKeepLine, kKeepLine, kKeepLine}, 576},
    {{kKeepLine, kKeepLine, "@@@@O NATTE@@@@", kKeepLine, kKeepLine}, 576},
    {{kKeepLine, kKeepLine, kKeepLine, kKeepLine, "@@@NEDERLAND@@@"}, 1344},
};
// The group, the show, the end, and the words wiped away.
inline constexpr Block kCard5[] = {
    {{kKeepLine, kKeepLine, "@@QUARNELVIST@@", kKeepLine, kKeepLine}, 576},
    {{kKeepLine, kKeepLine, "PLONDERIJK DEMO", kKeepLine, kKeepLine}, 576},
    {{kKeepLine, kKeepLine, "     EINDE     ", kKeepLine, kKeepLine}, 1152},
    {{kBlank, kKeepLine, kBlank, kKeepLine, kBlank}, 192},
};

inline constexpr std::array<std::span<const Block>, kCards> kCardBlocks = {kCard0, kCard1, kCard2,
                                                                           kCard3, kCard4, kCard5};

constexpr bool IsScriptCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || c == ' ' || c == static_cast<char>(kKeep);
}

// Every line is 15 script characters and every delay ends its block at a later tick: the
// drawing reads no byte outside the font.
constexpr bool ScriptsAreWellFormed() {
  for (std::span<const Block> card : kCardBlocks) {
    for (const Block& block : card) {
      if (block.delay_ticks == 0) return false;
      for (std::string_view line : block.lines) {
        if (line.size() != kCells) return false;
        for (char c : line)
          if (!IsScriptCharacter(c)) return false;
      }
    }
  }
  return true;
}
static_assert(ScriptsAreWellFormed());

constexpr std::size_t ScriptBytes() {
  std::size_t bytes = 0;
  for (std::span<const Block> card : kCardBlocks) bytes += card.size() * kBlockBytes + 1;
  return bytes;
}

struct AssembledScripts {
  std::array<std::uint8_t, ScriptBytes()> bytes{};
  // The script table: where each card's script begins, by card index.
  std::array<std::uint16_t, kCards> table{};
};

constexpr AssembledScripts Assemble() {
  AssembledScripts out;
  std::size_t at = 0;
  for (int card = 0; card < kCards; ++card) {
    out.table[card] = static_cast<std::uint16_t>(at);
    for (const Block& block : kCardBlocks[card]) {
      for (std::string_view line : block.lines)
        for (char c : line) out.bytes[at++] = static_cast<std::uint8_t>(c);
      for (int shift = 0; shift < 32; shift += 8)
        out.bytes[at++] = static_cast<std::uint8_t>(block.delay_ticks >> shift);
    }
    out.bytes[at++] = 0;
  }
  return out;
}

inline constexpr AssembledScripts kAssembled = Assemble();

}  // namespace show::card_scripts
