// Arbitrary bytes as a command's argument body, read as every argument kind
// under the keys the body holds and under keys it lacks. Every read must end
// in a value or a one-line refusal that names the key and the command.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ipc/args.h"

namespace {

constexpr std::string_view kCommand = "tile_set_ab_loop";

template <typename Result>
void expect_value_or_refusal(const Result& result, const std::string& key) {
  if (result) return;
  const std::string& text = result.error();
  const std::string prefix = "invalid args `" + key + "` for command `" + std::string(kCommand) + "`: ";
  if (!text.starts_with(prefix)) __builtin_trap();
  if (key.find_first_of("\r\n") == std::string::npos && text.find_first_of("\r\n") != std::string::npos) {
    __builtin_trap();
  }
}

void read_every_kind(const vexa::ArgReader& reader, const std::string& key) {
  expect_value_or_refusal(reader.text(key), key);
  expect_value_or_refusal(reader.i32(key), key);
  expect_value_or_refusal(reader.f64(key), key);
  expect_value_or_refusal(reader.boolean(key), key);
  expect_value_or_refusal(reader.optional_f64(key), key);
  expect_value_or_refusal(reader.texts(key), key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> keys{"id", "x", "abA", ""};
  const nlohmann::json body = nlohmann::json::parse(input, nullptr, false);
  if (body.is_object()) {
    for (const auto& [key, value] : body.items()) keys.push_back(key);
  }
  const auto reader = vexa::ArgReader::from_body(kCommand, input, false);
  const auto bytes = vexa::ArgReader::from_body(kCommand, input, true);
  for (const std::string& key : keys) {
    read_every_kind(reader, key);
    read_every_kind(bytes, key);
  }
  return 0;
}
