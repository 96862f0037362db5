// The bridge's message envelope, as the page's bridge script writes it:
// {"key", "cmd", "args"} or {"key", "cmd", "bytes" (base64)}.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace vexa::platform::detail {

struct Envelope {
  std::string command;
  std::string body;  // the arguments as JSON text, or the decoded bytes
  bool raw_body = false;
};

// The deepest nesting of arrays and objects a message may have, the envelope
// itself counted; the page's arguments are a few levels deep. Deeper messages
// are refused before anything walks them recursively.
inline constexpr int max_envelope_depth = 64;

// Reads one message text. Fails with a one-line text starting "invalid IPC
// message: " for a text that is not such an envelope (too deep, not JSON, not
// an object, no command name, bytes that are not text), or "IPC message from a
// foreign origin refused" when the key is not `key`.
std::expected<Envelope, std::string> parse_envelope(std::string_view text, std::string_view key);

}  // namespace vexa::platform::detail
