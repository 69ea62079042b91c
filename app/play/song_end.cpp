#include "app/play/song_end.h"

#include <fmt/format.h>

namespace app {

std::optional<SongEnd::Verdict> SongEnd::OnRow(const show::RowEvent& row,
                                               const show::PlayerData& data,
                                               machine::Memory& memory) {
  std::optional<Verdict> verdict;
  if (previous_ && row.OrderPosition < previous_->OrderPosition) {
    verdict = Verdict{fmt::format("the song goes back to order position {}", row.OrderPosition)};
  } else if (previous_ && row.OrderPosition == previous_->OrderPosition && previous_loops_) {
    // A pattern loop replays rows of this position: they count as new.
    std::erase_if(visited_, [&](const auto& v) { return v.first == row.OrderPosition; });
  }
  if (!verdict && !visited_.insert({row.OrderPosition, row.Row}).second) {
    verdict = Verdict{fmt::format("order position {} row {} repeats", row.OrderPosition, row.Row)};
  }
  if (!verdict && data.Speed == 0) {
    verdict = Verdict{fmt::format("speed 0 at order position {} row {} would hold that row for "
                                  "65536 ticks; the song ends after it",
                                  row.OrderPosition, row.Row),
                      previous_speed_};
  }
  previous_ = row;
  previous_loops_ = HasLoopJump(row, data, memory);
  previous_speed_ = data.Speed;
  return verdict;
}

bool SongEnd::HasLoopJump(const show::RowEvent& row, const show::PlayerData& data,
                          machine::Memory& memory) {
  std::uint32_t begin = std::uint32_t{data.PatternSegment} << 4;
  std::uint32_t end = begin + std::uint32_t{data.TrackCount} * data.TrackBytes;
  for (int c = 0; c < data.ChannelCount; ++c) {
    std::uint32_t at = row.RowAddress + 4u * c;
    if (at < begin || at + 4 > end) return false;
    std::uint8_t effect = memory.Read8(at + 2) & 0x0F;
    std::uint8_t parameter = memory.Read8(at + 3);
    if (effect == 0xE && (parameter >> 4) == 6 && (parameter & 0x0F) != 0) return true;
  }
  return false;
}

}  // namespace app
