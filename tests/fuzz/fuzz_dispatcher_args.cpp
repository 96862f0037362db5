// Arbitrary bytes as the arguments of every command of the dispatcher's
// table, with no overlay open:
// each command must take its values or refuse with one text, and every
// command that needs the tile manager refuses with the state text before it
// reads a key.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ipc/dispatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  nlohmann::json body = nlohmann::json::parse(input, nullptr, false);
  if (body.is_discarded()) return 0;  // the framework only delivers parsed JSON
  for (const vexa::Command& command : vexa::commands()) {
    const std::string_view name = command.name;
    auto read = command.check(vexa::CommandCall{name, vexa::ArgReader(name, body), nullptr});
    if (read) continue;
    const std::string& text = read.error();
    const bool state = text == vexa::unmanaged_state_text(name);
    const bool refusal = text.starts_with("invalid args `") &&
                         text.find("` for command `" + std::string(name) + "`: ") != std::string::npos;
    if (!state && !refusal) __builtin_trap();
  }
  return 0;
}
