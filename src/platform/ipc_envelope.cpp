/*
 * Turns the bridge's JSON text into a command name and a body. The checks run in a fixed order:
 * nesting depth, JSON form, key, command name, body; a message with a wrong key is thus refused
 * before its command is read. The body is either decoded bytes or JSON text, and `raw_body` tells
 * which.
 */
#include "detail/ipc_envelope.h"

#include <glib.h>
#include <nlohmann/json.hpp>

namespace vexa::platform::detail {

std::expected<Envelope, std::string> parse_envelope(std::string_view text, std::string_view key) {
  using nlohmann::json;
  // The parser keeps its own stack; the callback only watches the depth, so a
  // message nested without bound is measured, not built.
  bool too_deep = false;
  // The outermost object starts at depth 0, so max_envelope_depth levels pass and the next one is
  // refused. Once the flag is set, each later event answers false too.
  const json::parser_callback_t watch_depth = [&too_deep](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= max_envelope_depth)
      too_deep = true;
    return !too_deep;
  };
  json envelope = json::parse(text, watch_depth, false);
  // Asked before the discarded check, since a message dropped for its depth could otherwise be
  // reported as not JSON.
  if (too_deep)
    return std::unexpected("invalid IPC message: nested deeper than " + std::to_string(max_envelope_depth) + " levels");
  if (envelope.is_discarded()) return std::unexpected(std::string("invalid IPC message: not JSON"));
  if (!envelope.is_object()) return std::unexpected(std::string("invalid IPC message: expected an object"));
  auto k = envelope.find("key");
  if (k == envelope.end() || !k->is_string() || k->get_ref<const std::string&>() != key)
    return std::unexpected(std::string("IPC message from a foreign origin refused"));
  auto cmd = envelope.find("cmd");
  if (cmd == envelope.end() || !cmd->is_string())
    return std::unexpected(std::string("invalid IPC message: missing command name `cmd`"));
  Envelope message{cmd->get<std::string>(), "", false};
  if (auto bytes = envelope.find("bytes"); bytes != envelope.end()) {
    if (!bytes->is_string()) return std::unexpected(std::string("invalid IPC message: `bytes` is not base64 text"));
    gsize length = 0;
    guchar* decoded = g_base64_decode(bytes->get_ref<const std::string&>().c_str(), &length);
    // The length is given because raw bytes may contain zeros.
    message.body.assign(reinterpret_cast<const char*>(decoded), length);
    g_free(decoded);
    message.raw_body = true;
  } else if (auto args = envelope.find("args"); args != envelope.end()) {
    message.body = args->dump(-1, ' ', false, json::error_handler_t::replace);
  } else {
    message.body = "{}";
  }
  return message;
}

}  // namespace vexa::platform::detail
