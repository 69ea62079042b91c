#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace app {

// A file or folder a run reads or writes, and the option (or role) that named it.
struct NamedFile {
  std::string role;  // "--wav", "the module"
  std::filesystem::path path;
};

// Whether two names reach the same file: the same existing file (links followed, also
// hard links), or the same place for a file that does not exist yet.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Outputs that would overwrite an input of the run or each other, as a one-line message;
// nothing when every output has a place of its own.
std::optional<std::string> OutputClash(std::span<const NamedFile> inputs,
                                       std::span<const NamedFile> outputs);

}  // namespace app
