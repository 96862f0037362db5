// Arbitrary bytes as a bridge message, and as the arguments inside a message
// that carries the right key. Every message must end in an envelope or a
// one-line refusal; an envelope's JSON arguments must read back as JSON no
// deeper than the bound.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "detail/ipc_envelope.h"

namespace {

using vexa::platform::detail::max_envelope_depth;
using vexa::platform::detail::parse_envelope;

constexpr std::string_view kKey = "k";

void check(std::string_view message) {
  const auto envelope = parse_envelope(message, kKey);
  if (!envelope) {
    const std::string& text = envelope.error();
    if (!text.starts_with("invalid IPC message: ") && text != "IPC message from a foreign origin refused")
      __builtin_trap();
    if (text.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    return;
  }
  if (envelope->raw_body) return;
  int depth = 0;
  const nlohmann::json::parser_callback_t watch = [&depth](int d, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (d > depth) depth = d;
    return false;  // measure only
  };
  if (!nlohmann::json::accept(envelope->body)) __builtin_trap();
  (void)nlohmann::json::parse(envelope->body, watch, false);
  if (depth >= max_envelope_depth) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check(input);
  check(std::string(R"({"key":"k","cmd":"c","args":)") + std::string(input) + "}");
  return 0;
}
