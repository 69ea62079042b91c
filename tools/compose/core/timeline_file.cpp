#include "tools/compose/core/timeline_file.h"

#include <charconv>
#include <iterator>

namespace compose {

namespace {

// The unsigned number after `key` at or after `from`, or -1.
std::int64_t NumberAfter(std::string_view line, std::string_view key, std::size_t from = 0) {
  const std::size_t at = line.find(key, from);
  if (at == std::string_view::npos) return -1;
  std::size_t p = at + key.size();
  while (p < line.size() && line[p] == ' ') ++p;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(line.data() + p, line.data() + line.size(), value);
  if (ec != std::errc() || end == line.data() + p || value > 0xFFFFFFFFu) return -1;
  return static_cast<std::int64_t>(value);
}

// The driver's steps that start a part the music follows.
struct StepPart {
  int step;
  const char* part;
};
constexpr StepPart kSteps[] = {
    {2, "opening"}, {3, "card 0"},  {4, "tunnel"},   {5, "card 1"},   {6, "plasma"},
    {7, "card 2"},  {8, "field"},   {9, "card 3"},   {10, "fractal"}, {12, "card 4"},
    {13, "warp"},   {14, "card 5"}, {15, "credits"},
};

static_assert(std::size(kSteps) == kPartSteps);

}  // namespace

std::map<int, std::uint32_t> ReadStepStarts(std::string_view text) {
  std::map<int, std::uint32_t> starts;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    const std::int64_t step = NumberAfter(line, "\"step\":");
    const std::size_t begin = line.find("\"begin\":");
    if (step < 0 || begin == std::string_view::npos) continue;
    const std::int64_t ticks = NumberAfter(line, "\"sync_ticks\":", begin);
    if (ticks < 0) continue;
    starts[static_cast<int>(step)] = static_cast<std::uint32_t>(ticks);
  }
  return starts;
}

std::vector<PartComparison> CompareParts(const ShowTimeline& model,
                                         const std::map<int, std::uint32_t>& recorded) {
  std::vector<PartComparison> out;
  for (const StepPart& s : kSteps) {
    const auto found = recorded.find(s.step);
    if (found == recorded.end()) continue;
    out.push_back({s.part, s.step, model.At(s.part).sync_ticks, found->second});
  }
  return out;
}

}  // namespace compose
