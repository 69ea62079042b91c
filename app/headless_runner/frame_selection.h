#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Which frames to write, as a person types it: frame numbers and ranges separated by commas,
// a range optionally with a step: "0,70,100-120,200-600/50". Frame numbers count from 0 at
// the machine's power-on.
class FrameSelection {
 public:
  static std::expected<FrameSelection, std::string> Parse(std::string_view text);
  // One frame out of every `step`, from 0 up to but excluding `end`.
  static FrameSelection Every(std::uint64_t step, std::uint64_t end);

  bool Contains(std::uint64_t frame) const;
  // The highest selected frame.
  std::uint64_t Last() const;

 private:
  struct Range {
    std::uint64_t first, last, step;
  };
  std::vector<Range> ranges_;
};

}  // namespace app
