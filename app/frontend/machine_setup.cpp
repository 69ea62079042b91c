#include "app/frontend/machine_setup.h"

#include <charconv>
#include <string>
#include <vector>

#include "show/driver/program_image.h"

namespace app {
namespace {

std::vector<std::string_view> SplitFields(std::string_view value) {
  std::vector<std::string_view> fields;
  while (true) {
    std::size_t comma = value.find(',');
    fields.push_back(value.substr(0, comma));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return fields;
}

template <typename T>
bool ParseNumber(std::string_view text, int base, T& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

machine::UltrasoundConfig CardFromUltrasnd(std::string_view value, std::uint32_t memory_kb) {
  machine::UltrasoundConfig card;
  card.memory_kb = memory_kb;
  std::vector<std::string_view> fields = SplitFields(value);
  std::uint16_t port = 0;
  // The card's jumpers allow 210h to 260h in steps of 10h.
  if (ParseNumber(fields[0], 16, port) && port >= 0x210 && port <= 0x260 && port % 0x10 == 0) {
    card.base_port = port;
  }
  int irq = 0;
  if (fields.size() >= 4 && ParseNumber(fields[3], 10, irq) &&
      (irq == 2 || irq == 3 || irq == 5 || irq == 7 || irq == 11 || irq == 12 || irq == 15)) {
    card.irq = irq;
  }
  return card;
}

machine::MachineConfig MakeMachineConfig(const AppOptions& options,
                                         std::function<void(std::string_view)> text_output) {
  machine::MachineConfig config;
  config.dos_memory_kb = options.dos_memory_kb;
  if (options.no_card) {
    config.ultrasound.reset();
  } else {
    config.ultrasound = CardFromUltrasnd(options.ultrasnd, options.card_memory_kb);
  }
  if (options.ultrasnd.empty()) {
    config.ultrasnd_variable.reset();
  } else {
    config.ultrasnd_variable = options.ultrasnd;
  }
  config.data_dir = options.data_dir;
  config.text_output = std::move(text_output);
  config.program_image_bytes = show::kProgramImageBytes;
  return config;
}

}  // namespace app
