#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>

#include "machine/time.h"
#include "show/driver/show_step.h"

namespace app {

// Where the show stands at one moment.
struct ShowMoment {
  std::uint64_t frame = 0;  // the VGA frame on screen
  machine::Picoseconds time = 0;
  std::uint32_t sync_ticks = 0;
};

// Writes one JSON line per step of the show when it ends:
// {"step":2,"name":"opening picture","begin":{"frame":..,"time_s":..,"time_ps":..,
//  "sync_ticks":..},"end":{...}}
// A line that cannot be written throws OutputError, naming `name`.
class TimelineWriter : public show::StepObserver {
 public:
  TimelineWriter(std::ostream& out, std::filesystem::path name, std::function<ShowMoment()> now);

  void OnStepBegin(const show::ShowStep& step) override;
  void OnStepEnd(const show::ShowStep& step) override;

 private:
  std::ostream& out_;
  std::filesystem::path name_;
  std::function<ShowMoment()> now_;
  ShowMoment begin_;
};

}  // namespace app
