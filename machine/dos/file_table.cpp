#include "machine/dos/file_table.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace machine {

namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool ForbiddenInName(unsigned char c) {
  return c < 0x20 ||
         std::string_view("\"*+,;<=>?[]| ").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string Upper(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), AsciiUpper);
  return result;
}

}  // namespace

std::expected<std::string, DosError> CanonicalDosName(std::string_view name) {
  if (name.find_first_of("\\/:") != std::string_view::npos) {
    return std::unexpected(DosError::kPathNotFound);
  }
  if (name.find_first_not_of('.') == std::string_view::npos) {
    return std::unexpected(name.empty() ? DosError::kFileNotFound : DosError::kPathNotFound);
  }
  if (std::ranges::any_of(name,
                          [](char c) { return ForbiddenInName(static_cast<unsigned char>(c)); })) {
    return std::unexpected(DosError::kFileNotFound);
  }
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || extension.find('.') != std::string_view::npos) {
    return std::unexpected(DosError::kFileNotFound);
  }
  std::string canonical = Upper(base.substr(0, kBaseLength));
  if (!extension.empty()) canonical += "." + Upper(extension.substr(0, kExtensionLength));
  return canonical;
}

std::expected<std::filesystem::path, DosError> FileTable::Find(const std::string& canonical) const {
  // Host errors (no such folder, no permission) just mean the file is not there.
  std::error_code error;
  std::vector<std::filesystem::path> matches;
  for (std::filesystem::directory_iterator entry(folder_, error), end; !error && entry != end;
       entry.increment(error)) {
    if (Upper(entry->path().filename().string()) != canonical) continue;
    std::error_code status_error;
    if (entry->is_regular_file(status_error)) matches.push_back(entry->path());
  }
  if (matches.empty()) return std::unexpected(DosError::kFileNotFound);
  // Several host files may differ only in case; take the same one on every run.
  return *std::ranges::min_element(matches);
}

std::expected<std::uint16_t, DosError> FileTable::Open(std::string_view dos_name,
                                                       std::uint8_t mode) {
  std::uint8_t access = mode & 0x07;
  if (access > 2) return std::unexpected(DosError::kInvalidAccessCode);
  auto canonical = CanonicalDosName(dos_name);
  if (!canonical) return std::unexpected(canonical.error());
  auto path = Find(*canonical);
  if (!path) return std::unexpected(path.error());

  auto slot = std::find(files_.begin() + kFirstHandle, files_.end(), nullptr);
  if (slot == files_.end()) return std::unexpected(DosError::kTooManyOpenFiles);
  auto file = std::make_unique<OpenFile>();
  file->stream.open(*path, std::ios::binary);
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(*path, error);
  if (!file->stream || error) return std::unexpected(DosError::kAccessDenied);
  file->size = static_cast<std::uint32_t>(std::min<std::uintmax_t>(size, UINT32_MAX));
  file->readable = access != 1;
  *slot = std::move(file);
  return static_cast<std::uint16_t>(slot - files_.begin());
}

FileTable::OpenFile* FileTable::Get(std::uint16_t handle) {
  return handle < kHandleCount ? files_[handle].get() : nullptr;
}

std::expected<void, DosError> FileTable::Close(std::uint16_t handle) {
  if (Get(handle) == nullptr) return std::unexpected(DosError::kInvalidHandle);
  files_[handle].reset();
  return {};
}

std::expected<std::size_t, DosError> FileTable::Read(std::uint16_t handle,
                                                     std::span<std::uint8_t> out) {
  OpenFile* file = Get(handle);
  if (file == nullptr) return std::unexpected(DosError::kInvalidHandle);
  if (!file->readable) return std::unexpected(DosError::kAccessDenied);
  if (file->position >= file->size) return 0;
  std::size_t count = std::min<std::size_t>(out.size(), file->size - file->position);
  file->stream.clear();
  file->stream.seekg(file->position);
  file->stream.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count));
  auto got = static_cast<std::size_t>(std::max<std::streamsize>(file->stream.gcount(), 0));
  file->position += static_cast<std::uint32_t>(got);
  return got;
}

std::expected<std::uint32_t, DosError> FileTable::Seek(std::uint16_t handle, std::uint8_t origin,
                                                       std::int32_t offset) {
  OpenFile* file = Get(handle);
  if (file == nullptr) return std::unexpected(DosError::kInvalidHandle);
  std::uint32_t base;
  switch (origin) {
    case 0:
      base = 0;
      break;
    case 1:
      base = file->position;
      break;
    case 2:
      base = file->size;
      break;
    default:
      return std::unexpected(DosError::kInvalidFunction);
  }
  file->position = base + static_cast<std::uint32_t>(offset);
  return file->position;
}

void FileTable::CloseAll() {
  for (auto& file : files_) file.reset();
}

}  // namespace machine
