#pragma once

#include <expected>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/common/staged_file.h"

namespace app {

// A text output (the timeline, the rows) written through a stream under a temporary name:
// Close completes it and says whether every write arrived, Commit puts it in place.
class TextOutputFile {
 public:
  // The error names the target and says why it cannot be written.
  static std::expected<TextOutputFile, std::string> Open(const std::filesystem::path& target);

  std::ostream& stream() { return out_; }
  const std::filesystem::path& target() const { return file_.target(); }
  std::expected<void, std::string> Close();
  std::expected<void, std::string> Commit() { return file_.Commit(); }

 private:
  explicit TextOutputFile(StagedFile file) : file_(std::move(file)) {}

  StagedFile file_;
  std::ofstream out_;
};

}  // namespace app
