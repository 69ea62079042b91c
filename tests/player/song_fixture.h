#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "show/gus/gus_driver.h"
#include "show/module/module_load.h"
#include "show/player/player_data.h"
#include "show/player/sequencer.h"
#include "show/player/volume_pitch.h"
#include "tests/module/mod_builder.h"
#include "tests/support/bus_recorder.h"
#include "tests/support/gus_register_log.h"

namespace test_support {

// A module loaded from memory into a player's data, with the row sequencer ticked by hand and
// the card register writes of each tick recorded.
class SongFixture {
 public:
  static constexpr std::uint16_t kPort = 0x240;
  static constexpr machine::FarPtr kImage{0, 0x3000};

  SongFixture() {
    gus_.data().DriverPort = kPort;
    data_.GusConfig.CardPort = kPort;
    data_.GusConfig.CardMemoryKB = 1024;  // as PlayerInit sizes the machine's card
    sequencer_.SetRowObserver([this](const show::RowEvent& e) { rows_.push_back(e); });
  }

  show::PlayerLoadResult Load(const ModBuilder& mod) {
    std::vector<std::uint8_t> image = mod.Build();
    pc_.memory().WriteBlock(kImage.Linear(), image);
    show::PlayerLoadResult result = loader_.PlayerLoad(show::kLoadFromMemory, kImage, 0, {});
    data_.VolumeTable = show::VolumeTableFor(64);
    data_.TempoModulus = 64009;  // as the PC-timer clock sets it
    data_.Clock = show::ClockMode::PcTimer;
    return result;
  }

  // One player tick; the card register writes it made.
  std::vector<GusRegisterWrite> Tick() {
    BusRecorder recorder(pc_.bus(), pc_.scheduler());
    sequencer_.SequencerTick();
    return DecodeGusRegisterWrites(recorder.Accesses(), kPort);
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) sequencer_.SequencerTick();
  }
  // Ticks up to and including the decode of the first row.
  std::vector<GusRegisterWrite> TicksToFirstRow() {
    Ticks(5);
    return Tick();
  }

  // Per tick, the value written to register `reg` of `voice` on that tick, if any.
  std::vector<std::optional<std::uint16_t>> Trace(std::uint8_t voice, std::uint8_t reg, int ticks) {
    std::vector<std::optional<std::uint16_t>> trace;
    for (int i = 0; i < ticks; ++i) {
      std::optional<std::uint16_t> value;
      for (const GusRegisterWrite& w : Tick()) {
        if (w.voice == voice && w.reg == reg) value = w.value;
      }
      trace.push_back(value);
    }
    return trace;
  }

  std::vector<std::pair<int, int>> RowsPlayed() const {
    std::vector<std::pair<int, int>> rows;
    for (const show::RowEvent& e : rows_) rows.emplace_back(e.OrderPosition, e.Row);
    return rows;
  }

  machine::Machine& pc() { return pc_; }
  show::PlayerData& data() { return data_; }
  const show::ChannelState& channel(int c) const { return data_.Channels[c]; }

 private:
  machine::Machine pc_{machine::MachineConfig{}};
  show::PlayerData data_;
  show::GusDriver gus_{pc_.cpu()};
  show::ModuleLoader loader_{pc_.cpu(), data_, gus_};
  show::Sequencer sequencer_{pc_.memory(), data_, gus_};
  std::vector<show::RowEvent> rows_;
};

}  // namespace test_support
