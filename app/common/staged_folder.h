#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace app {

// A folder of output files made under a hidden temporary name beside the target folder and
// merged into it by Commit: renamed into place when the target does not exist yet, otherwise
// each file moved in (replacing a file of the same name, leaving the others). Destroyed
// without Commit, the temporary folder and what it holds are removed: a run that fails
// leaves the target as it was.
class StagedFolder {
 public:
  // Creates the temporary folder; the error names the target and says why (its parent
  // folder does not exist or cannot be written, or the target is not a folder).
  static std::expected<StagedFolder, std::string> Create(const std::filesystem::path& target);
  // The same, throwing OutputError with that message.
  static StagedFolder CreateOrThrow(const std::filesystem::path& target);

  StagedFolder(StagedFolder&& other) noexcept;
  StagedFolder& operator=(StagedFolder&&) = delete;
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;
  ~StagedFolder();

  // Where the files go now.
  const std::filesystem::path& path() const { return path_; }
  std::expected<void, std::string> Commit();

 private:
  StagedFolder() = default;
  void Discard();

  std::filesystem::path target_;
  std::filesystem::path path_;
  bool pending_ = false;
};

}  // namespace app
