#include "app/headless_runner/frame_selection.h"

#include <algorithm>
#include <charconv>

namespace app {

namespace {

// Frame numbers beyond this are surely typing errors (it is over 39 hours of frames).
constexpr std::uint64_t kMaxFrame = 9'999'999;

std::expected<std::uint64_t, std::string> ParseNumber(std::string_view text,
                                                      std::string_view item) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      value > kMaxFrame) {
    return std::unexpected("\"" + std::string(item) +
                           "\" is not a frame number or range (like 70 or 100-200/10)");
  }
  return value;
}

}  // namespace

std::expected<FrameSelection, std::string> FrameSelection::Parse(std::string_view text) {
  FrameSelection selection;
  while (!text.empty()) {
    std::size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (comma != std::string_view::npos && text.empty())
      return std::unexpected("the frame list ends in a comma");

    std::string_view numbers = item;
    std::uint64_t step = 1;
    if (std::size_t slash = item.find('/'); slash != std::string_view::npos) {
      auto parsed = ParseNumber(item.substr(slash + 1), item);
      if (!parsed) return std::unexpected(parsed.error());
      if (*parsed == 0)
        return std::unexpected("\"" + std::string(item) + "\": the step must be at least 1");
      step = *parsed;
      numbers = item.substr(0, slash);
    }
    std::size_t dash = numbers.find('-');
    auto first = ParseNumber(numbers.substr(0, dash), item);
    if (!first) return std::unexpected(first.error());
    std::uint64_t last = *first;
    if (dash != std::string_view::npos) {
      auto parsed = ParseNumber(numbers.substr(dash + 1), item);
      if (!parsed) return std::unexpected(parsed.error());
      last = *parsed;
    } else if (step != 1) {
      return std::unexpected("\"" + std::string(item) + "\": a step needs a range, like 0-700/70");
    }
    if (last < *first)
      return std::unexpected("\"" + std::string(item) + "\": the range runs backwards");
    selection.ranges_.push_back(Range{*first, last, step});
  }
  if (selection.ranges_.empty()) return std::unexpected("the frame list is empty");
  return selection;
}

FrameSelection FrameSelection::Every(std::uint64_t step, std::uint64_t end) {
  FrameSelection selection;
  if (end > 0) selection.ranges_.push_back(Range{0, end - 1, std::max<std::uint64_t>(step, 1)});
  return selection;
}

bool FrameSelection::Contains(std::uint64_t frame) const {
  return std::any_of(ranges_.begin(), ranges_.end(), [frame](const Range& r) {
    return frame >= r.first && frame <= r.last && (frame - r.first) % r.step == 0;
  });
}

std::uint64_t FrameSelection::Last() const {
  std::uint64_t last = 0;
  for (const Range& r : ranges_)
    last = std::max(last, r.first + (r.last - r.first) / r.step * r.step);
  return last;
}

}  // namespace app
