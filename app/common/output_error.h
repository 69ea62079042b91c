#pragma once

#include <stdexcept>
#include <string>

namespace app {

// A file or a helper program failed; the message is for the user as it stands.
class OutputError : public std::runtime_error {
 public:
  explicit OutputError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace app
