// Turns the credits text (data/credits.txt) into CreditsText: 90 lines of 20 characters, each
// line of the file centred, and the end marker 0 after the last line.
// Usage: credits_text HEADER SOURCE TEXT_FILE
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/table_gen/data_file.h"

namespace {

constexpr std::size_t kLines = 90;
constexpr std::size_t kBlankLines = 31;
constexpr std::size_t kWidth = 20;

bool Fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
  return false;
}

// Reads the text lines (notes beginning with '#' left out) and centres each in 20 columns.
bool ReadCredits(const std::string& path, std::vector<std::uint8_t>& text) {
  std::ifstream in(path);
  if (!in) return Fail(path, "cannot read");
  std::size_t lines = 0, blank = 0, number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with('#')) continue;
    const std::string where = path + ":" + std::to_string(number);
    const std::size_t first = line.find_first_not_of(' ');
    line = first == std::string::npos ? ""
                                      : line.substr(first, line.find_last_not_of(' ') - first + 1);
    if (line.size() > kWidth) return Fail(where, "longer than 20 characters");
    for (char c : line)
      if (c != ' ' && (c < 'A' || c > 'Z')) return Fail(where, "only A to Z and spaces");
    const std::size_t left = (kWidth - line.size()) / 2;
    const std::string centred =
        std::string(left, ' ') + line + std::string(kWidth - left - line.size(), ' ');
    text.insert(text.end(), centred.begin(), centred.end());
    ++lines;
    blank += line.empty();
  }
  if (lines != kLines || blank != kBlankLines) {
    return Fail(path, std::to_string(lines) + " lines, " + std::to_string(blank) +
                          " of them empty; the credits have 90, 31 of them empty");
  }
  text.push_back(0);  // the end marker: a line whose first byte is 0
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s HEADER SOURCE TEXT_FILE\n",
                 argc > 0 ? argv[0] : "credits_text");
    return 2;
  }
  std::vector<std::uint8_t> text;
  if (!ReadCredits(argv[3], text)) return 1;
  table_gen::DataFile out(
      "CreditsText from show/parts/credits/data/credits.txt: 90 centred lines "
      "of 20 characters, then 0.");
  out.Add("kCreditsText", "std::uint8_t", text);
  return out.Write(argc, argv);
}
