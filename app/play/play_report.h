#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "app/common/text_output_file.h"

#include "app/play/module_session.h"

namespace app {

// The terminal side of `play`: the song's name and shape when it is loaded, the order and
// row as it plays (on a terminal, one line rewritten in place), and the rows file.
class PlayReport : public SessionObserver {
 public:
  // The song's name and the end go to `text` (standard output, or standard error when the
  // sound goes to standard output); the row display goes to standard error on a terminal.
  PlayReport(std::uint32_t rate_hz, bool live, bool quiet, std::FILE* text = stdout);

  // False with `error` set when the rows file cannot be created. It is written under a
  // temporary name: CloseRowsFile completes it, CommitRowsFile puts it in place.
  bool OpenRowsFile(const std::filesystem::path& path, std::string& error);
  bool CloseRowsFile(std::string& error);
  bool CommitRowsFile(std::string& error);
  void Finish(const SessionResult& result);

  void OnLoaded(const show::PlayerData& data) override;
  void OnRow(const PlayedRow& row) override;

 private:
  std::string Time(std::uint64_t sample) const;

  std::uint32_t rate_hz_;
  bool live_;
  bool show_status_;
  bool quiet_;
  std::FILE* text_;
  int song_length_ = 0;
  std::optional<TextOutputFile> rows_;
  std::chrono::steady_clock::time_point last_status_{};
  bool status_shown_ = false;
};

}  // namespace app
