/*
 * Asks how many cores this process's affinity allows, so spinning is only tried when another core
 * is free.
 */
#include "app/common/brief_spin.h"

#include <sched.h>

namespace app {

bool BriefSpin::HasSpareCore() {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  if (sched_getaffinity(0, sizeof usable, &usable) != 0) return false;
  return CPU_COUNT(&usable) >= 2;
}

}  // namespace app
