// The parts' sine table: S[i] = round(48 * sin(2 * pi * i / 1024)), one full period in 1024
// signed bytes. Usage: sine_table HEADER SOURCE NAME (NAME as in C++, e.g. kPlasmaSine).
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "tools/table_gen/data_file.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s HEADER SOURCE NAME\n", argc > 0 ? argv[0] : "sine_table");
    return 2;
  }
  std::vector<std::int8_t> sine(1024);
  for (std::size_t i = 0; i < sine.size(); ++i) {
    const double angle = 2 * std::numbers::pi * static_cast<double>(i) / 1024;
    sine[i] = static_cast<std::int8_t>(std::lround(48 * std::sin(angle)));
  }
  table_gen::DataFile out("S[i] = round(48 * sin(2 * pi * i / 1024)), i = 0 .. 1023.");
  out.Add(argv[3], "std::int8_t", sine);
  return out.Write(argc, argv);
}
