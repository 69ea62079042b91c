#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace app {

// An output file written under a hidden temporary name beside its target and renamed over
// the target by Commit only when it is complete: the target holds its old content or all of
// the new, never a part. Destroyed without Commit, the temporary is removed. The temporary
// sits in the target's folder (".NAME.partial-PID-N.EXT"), so the rename never copies.
//
// A symbolic link is followed to the file it names. A target that exists and is not a
// regular file (a device such as /dev/null, a pipe) cannot be replaced: it is written in
// place, and Commit and Discard leave it alone.
class StagedFile {
 public:
  // Creates the temporary, empty. Its name ends in `suffix` (by default the target's
  // extension, so that a tool choosing a format by the name sees the same one). The error
  // names the target and says why: its folder does not exist or cannot be written, or the
  // target is a folder.
  static std::expected<StagedFile, std::string> Create(
      const std::filesystem::path& target, std::optional<std::string> suffix = std::nullopt);
  // The same, throwing OutputError with that message.
  static StagedFile CreateOrThrow(const std::filesystem::path& target,
                                  std::optional<std::string> suffix = std::nullopt);

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  // Where to write.
  const std::filesystem::path& path() const { return path_; }
  // The name as given, for messages.
  const std::filesystem::path& target() const { return target_; }
  // Whether the target is written where it is (a device or a pipe).
  bool in_place() const { return in_place_; }

  // Puts the written file in place of the target.
  std::expected<void, std::string> Commit();
  // Removes the temporary (the target stays as it was).
  void Discard();

 private:
  StagedFile() = default;

  std::filesystem::path target_;
  std::filesystem::path destination_;  // the target with its links followed
  std::filesystem::path path_;
  bool in_place_ = false;
  bool pending_ = false;  // a temporary exists and is ours to rename or remove
};

// Creates something new beside `target`, named ".NAME.partial-PID-N" + `suffix` with the
// first N for which `create` (given the full name) succeeds; `create` returns 0 or an errno
// value, EEXIST meaning "try the next name". The path, or a message naming the target.
std::expected<std::filesystem::path, std::string> CreateBeside(
    const std::filesystem::path& target, const std::string& suffix,
    const std::function<int(const std::filesystem::path&)>& create);

// The message for an output that cannot be written: "cannot write TARGET: WHY".
std::string CannotWrite(const std::filesystem::path& target, const std::string& why);

// A name with the separators at its end removed ("frames/" is the folder "frames").
std::filesystem::path WithoutTrailingSeparator(const std::filesystem::path& path);

}  // namespace app
