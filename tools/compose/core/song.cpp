#include "tools/compose/core/song.h"
#include "tools/compose/core/require.h"

#include <algorithm>
#include <cmath>

namespace compose {

Song::Song(std::vector<Instrument> instruments) : instruments_(std::move(instruments)) {}

int Song::AddSection(std::string name, int rows) {
  Require(rows > 0, "empty section");
  const int first = this->rows();
  sections_.push_back({std::move(name), first, rows});
  cells_.resize(cells_.size() + static_cast<std::size_t>(rows), std::vector<Slot>(kChannels));
  return first;
}

void Song::Note(int row, int channel, Voice voice, int midi, int level) {
  Slot& s = cells_.at(row).at(channel);
  s.cell.sample = static_cast<std::uint8_t>(SampleNumber(voice));
  s.cell.period = instrument(voice).PeriodFor(midi);
  if (level >= 0) {
    Volume(row, channel, level);
  } else if (s.level == -2) {
    s.level = -1;
  }
}

void Song::NoteAtPeriod(int row, int channel, Voice voice, std::uint16_t period, int level) {
  Note(row, channel, voice, instrument(voice).low_midi, level);
  cells_.at(row).at(channel).cell.period = period;
}

void Song::CopyCell(int row, int channel, const Cell& from, int level) {
  Slot& s = cells_.at(row).at(channel);
  s.cell.sample = from.sample;
  s.cell.period = from.period;
  if (from.HasEffect() && from.effect != 0xC) {
    Effect(row, channel, from.effect, from.param);
  } else if (from.sample && level >= 0) {
    Volume(row, channel, level);
  } else if (from.sample && s.level == -2) {
    s.level = -1;
  }
}

void Song::Legato(int row, int channel, Voice voice, int midi) {
  Slot& s = cells_.at(row).at(channel);
  Require(instrument(voice).sample.loop_length != 0, "legato needs a looped sample");
  s.cell.period = instrument(voice).PeriodFor(midi);
}

void Song::Effect(int row, int channel, int command, int param) {
  Slot& s = cells_.at(row).at(channel);
  Require(!s.cell.HasEffect() || (s.cell.effect == command && s.cell.param == param),
          "two effects in one cell");
  Require(s.level < 0 || command == 0xC, "an effect in a cell that sets a volume");
  s.cell.effect = static_cast<std::uint8_t>(command);
  s.cell.param = static_cast<std::uint8_t>(param);
}

void Song::Volume(int row, int channel, int level) {
  Slot& s = cells_.at(row).at(channel);
  Require(!s.cell.HasEffect() || s.cell.effect == 0xC, "a volume in a cell that has an effect");
  s.cell.effect = 0xC;
  s.level = std::clamp(level, 0, 64);
}

void Song::Global(int row, int command, int param) {
  Require(row >= 0 && row < rows(), "global command outside the song");
  globals_.push_back({row, command, param});
}

bool Song::HasNote(int row, int channel) const {
  return cells_.at(row).at(channel).cell.sample != 0;
}

bool Song::EffectFree(int row, int channel) const {
  return !cells_.at(row).at(channel).cell.HasEffect();
}

const Cell& Song::CellAt(int row, int channel) const {
  return cells_.at(row).at(channel).cell;
}

Module Song::Assemble(const std::string& name, double scale) const {
  auto scaled = [&](int level) {
    return static_cast<std::uint8_t>(
        std::clamp(static_cast<int>(std::floor(level * scale + 0.5)), 0, 64));
  };
  Module m;
  m.name = name;
  m.channels = kChannels;
  for (const Instrument& i : instruments_) {
    Sample s = i.sample;
    s.volume = scaled(s.volume);
    m.samples.push_back(std::move(s));
  }
  // Rows with their final cells: levels as volumes, then the global commands.
  std::vector<std::vector<Cell>> rows(cells_.size(), std::vector<Cell>(kChannels));
  for (std::size_t r = 0; r < cells_.size(); ++r) {
    for (int ch = 0; ch < kChannels; ++ch) {
      const Slot& slot = cells_[r][ch];
      Cell c = slot.cell;
      if (slot.level >= 0) {
        c.effect = 0xC;
        c.param = scaled(slot.level);
        // A note whose level is its sample's default needs no command.
        if (c.sample && c.param == m.samples[c.sample - 1].volume) c.effect = c.param = 0;
      }
      rows[r][ch] = c;
    }
  }
  auto place = [&](int row, int command, int param) {
    for (int ch = kChannels - 1; ch >= 0; --ch) {
      Cell& c = rows[row][ch];
      if (!c.HasEffect()) {
        c.effect = static_cast<std::uint8_t>(command);
        c.param = static_cast<std::uint8_t>(param);
        return;
      }
    }
    Require(false, "no free effect column for a global command");
  };
  for (const GlobalCommand& g : globals_) place(g.row, g.command, g.param);

  // Each section starts a pattern; a section's last, short pattern ends with a break.
  for (const Section& section : sections_) {
    for (int start = 0; start < section.rows; start += kRowsPerPattern) {
      const int length = std::min(kRowsPerPattern, section.rows - start);
      Pattern p(kChannels);
      for (int r = 0; r < length; ++r) {
        for (int ch = 0; ch < kChannels; ++ch)
          p.At(r, ch) = rows[section.first_row + start + r][ch];
      }
      if (length < kRowsPerPattern) {
        bool placed = false;
        for (int ch = kChannels - 1; ch >= 0 && !placed; --ch) {
          Cell& c = p.At(length - 1, ch);
          if (!c.HasEffect()) {
            c.effect = 0xD;
            c.param = 0;
            placed = true;
          }
        }
        Require(placed, "no free effect column for the pattern break");
      }
      // Reuse an identical pattern.
      auto same = std::find(m.patterns.begin(), m.patterns.end(), p);
      if (same == m.patterns.end()) {
        m.orders.push_back(static_cast<std::uint8_t>(m.patterns.size()));
        m.patterns.push_back(std::move(p));
      } else {
        m.orders.push_back(static_cast<std::uint8_t>(same - m.patterns.begin()));
      }
    }
  }
  Require(m.orders.size() <= kMaxOrders, "more than 128 orders");
  return m;
}

}  // namespace compose
