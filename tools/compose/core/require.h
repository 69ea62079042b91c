#pragma once

#include <cstdio>
#include <cstdlib>

namespace compose {

// A mistake in the score or the generator: stop the build with a message, whatever the
// build type (assert would vanish in release builds and let a wrong module through).
inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "compose: internal error: %s\n", what);
  std::abort();
}

}  // namespace compose
