#include "app/common/text_output_file.h"

#include <cerrno>
#include <cstring>

namespace app {

std::expected<TextOutputFile, std::string> TextOutputFile::Open(
    const std::filesystem::path& target) {
  auto staged = StagedFile::Create(target);
  if (!staged) return std::unexpected(staged.error());
  TextOutputFile file(std::move(*staged));
  file.out_.open(file.file_.path(), std::ios::trunc);
  if (!file.out_) return std::unexpected(CannotWrite(target, std::strerror(errno)));
  return file;
}

std::expected<void, std::string> TextOutputFile::Close() {
  if (!out_.is_open()) return {};
  // A write that failed earlier left the stream failed; the last flush can still say why.
  bool failed_before = !out_.good();
  errno = 0;
  out_.flush();
  int why = errno;
  out_.close();
  if (failed_before) return std::unexpected(CannotWrite(target(), "a write failed"));
  if (!out_) return std::unexpected(CannotWrite(target(), std::strerror(why != 0 ? why : EIO)));
  return {};
}

}  // namespace app
