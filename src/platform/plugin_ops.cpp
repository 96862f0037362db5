/*
 * Runs the framework's own "plugin:" operations for a page. run_plugin_operation looks the name up
 * in a fixed table, parses the arguments, finds the calling window and runs the entry, which
 * answers with a JSON value or an error text. That result is turned into a single resolve or
 * reject on the Responder. The window is the caller's own, so a page cannot name another one in
 * its arguments. Capability for the operation name is not checked here: on_message does that
 * before it calls.
 */
#include "detail/plugin_ops.h"

#include "detail/app_core.h"
#include "detail/events.h"
#include "url_opener.h"

#include <nlohmann/json.hpp>

#include "detail/str_cat.h"
#include <functional>
#include <map>

namespace vexa::platform::detail {
namespace {

using nlohmann::json;
using Reply = std::expected<json, std::string>;
using Operation = std::function<Reply(App&, Window&, const json& args)>;

// The type must match exactly. With number_unsigned, 7 passes, while -1 (a signed integer), 7.0 (a
// float) and "7" (a string) are refused with the same message as a missing key.
std::expected<json, std::string> arg(const json& args, const char* key, json::value_t kind, std::string_view op) {
  auto it = args.find(key);
  const bool ok = it != args.end() && it->type() == kind;
  if (!ok) return std::unexpected(str_cat("invalid args for ", op, ": `", key, "` missing or of the wrong type"));
  return *it;
}

// Success carries no value, so the page receives JSON null.
Reply done(OpResult result) {
  if (!result) return std::unexpected(result.error());
  return json(nullptr);
}

// Built on the first call and constant afterwards. To add an operation, add an entry whose key is
// the full command name, since the lookup is an exact match.
const std::map<std::string, Operation, std::less<>>& operations() {
  static const std::map<std::string, Operation, std::less<>> table = {
      {"plugin:event|listen",
       [](App&, Window& w, const json& a) -> Reply {
         auto event = arg(a, "event", json::value_t::string, "plugin:event|listen");
         if (!event) return std::unexpected(event.error());
         auto id = arg(a, "handler", json::value_t::number_unsigned, "plugin:event|listen");
         if (!id) return std::unexpected(id.error());
         if (!is_valid_event_name(event->get<std::string>()))
           return std::unexpected(str_cat("invalid event name `", event->get<std::string>(), "`"));
         // The subscription is filed under window label, event name and handler number. The page
         // gets that number back and must send it as `eventId`, with the same event name, to
         // unlisten.
         subscribe(*app_core(), w.label(), event->get<std::string>(), id->get<std::uint64_t>());
         return *id;
       }},
      {"plugin:event|unlisten",
       [](App&, Window& w, const json& a) -> Reply {
         auto event = arg(a, "event", json::value_t::string, "plugin:event|unlisten");
         if (!event) return std::unexpected(event.error());
         auto id = arg(a, "eventId", json::value_t::number_unsigned, "plugin:event|unlisten");
         if (!id) return std::unexpected(id.error());
         unsubscribe(*app_core(), w.label(), event->get<std::string>(), id->get<std::uint64_t>());
         return json(nullptr);
       }},
      {"plugin:window|set_focus", [](App&, Window& w, const json&) { return done(w.set_focus()); }},
      {"plugin:window|close", [](App&, Window& w, const json&) { return done(w.close()); }},
      {"plugin:window|start_dragging", [](App&, Window& w, const json&) { return done(w.start_dragging()); }},
      {"plugin:window|internal_toggle_maximize",
       [](App&, Window& w, const json&) { return done(w.toggle_maximize()); }},
      {"plugin:opener|open_url",
       [](App& app, Window&, const json& a) -> Reply {
         auto url = arg(a, "url", json::value_t::string, "plugin:opener|open_url");
         if (!url) return std::unexpected(url.error());
         // The capability is handed on so that open_url can judge the URL itself; being allowed to
         // call the operation is a separate check.
         auto opened = open_url(app.context().capability, url->get<std::string>());
         if (!opened) return std::unexpected(opened.error());
         return json(nullptr);
       }},
  };
  return table;
}

}  // namespace

void run_plugin_operation(App& app, WindowHost& caller, const std::string& operation, const std::string& body,
                          bool raw_body, Responder responder) {
  auto it = operations().find(operation);
  if (it == operations().end()) {
    responder.reject(str_cat(operation, " is not an operation of this program"));
    return;
  }
  // Raw bytes are not parsed; the empty object only fills `args` until the refusal below. Parsing
  // does not throw: bad JSON gives a discarded value, which is not an object and is refused the
  // same way.
  const json args = raw_body ? json::object() : json::parse(body, nullptr, false);
  if (raw_body || !args.is_object()) {
    responder.reject(str_cat("invalid args for ", operation, ": expected a JSON object"));
    return;
  }
  // Looked up by label for this call, because the operations need a Window and the caller is known
  // here only as its host.
  auto window = app.get_window(caller.label);
  if (!window) {
    responder.reject(str_cat("window ", caller.label, " is closed"));
    return;
  }
  Reply reply = it->second(app, *window, args);
  if (reply)
    responder.resolve(reply->dump(-1, ' ', false, json::error_handler_t::replace));
  else
    responder.reject(reply.error());
}

}  // namespace vexa::platform::detail
