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
using Operation = std::function<Reply(App &, Window &, const json &args)>;

std::expected<json, std::string> arg(const json &args, const char *key, json::value_t kind, std::string_view op) {
  auto it = args.find(key);
  const bool ok = it != args.end() &&
                  (it->type() == kind || (kind == json::value_t::number_float && it->is_number()) ||
                   (kind == json::value_t::number_unsigned && it->is_number_unsigned()));
  if (!ok) return std::unexpected(str_cat("invalid args for ", op, ": `", key, "` missing or of the wrong type"));
  return *it;
}

template <class T>
Reply from(std::expected<T, std::string> value) {
  if (!value) return std::unexpected(value.error());
  return json(*value);
}

Reply done(OpResult result) {
  if (!result) return std::unexpected(result.error());
  return json(nullptr);
}

json size_json(PhysicalSize s) { return {{"width", s.width}, {"height", s.height}}; }
json point_json(PhysicalPoint p) { return {{"x", p.x}, {"y", p.y}}; }

const std::map<std::string, Operation, std::less<>> &operations() {
  static const std::map<std::string, Operation, std::less<>> table = {
      {"plugin:event|listen",
       [](App &, Window &w, const json &a) -> Reply {
         auto event = arg(a, "event", json::value_t::string, "plugin:event|listen");
         if (!event) return std::unexpected(event.error());
         auto id = arg(a, "handler", json::value_t::number_unsigned, "plugin:event|listen");
         if (!id) return std::unexpected(id.error());
         if (!is_valid_event_name(event->get<std::string>()))
           return std::unexpected(str_cat("invalid event name `", event->get<std::string>(), "`"));
         subscribe(*app_core(), w.label(), event->get<std::string>(), id->get<std::uint64_t>());
         return *id;
       }},
      {"plugin:event|unlisten",
       [](App &, Window &w, const json &a) -> Reply {
         auto event = arg(a, "event", json::value_t::string, "plugin:event|unlisten");
         if (!event) return std::unexpected(event.error());
         auto id = arg(a, "eventId", json::value_t::number_unsigned, "plugin:event|unlisten");
         if (!id) return std::unexpected(id.error());
         unsubscribe(*app_core(), w.label(), event->get<std::string>(), id->get<std::uint64_t>());
         return json(nullptr);
       }},
      {"plugin:window|set_focus", [](App &, Window &w, const json &) { return done(w.set_focus()); }},
      {"plugin:window|close", [](App &, Window &w, const json &) { return done(w.close()); }},
      {"plugin:window|start_dragging", [](App &, Window &w, const json &) { return done(w.start_dragging()); }},
      {"plugin:window|internal_toggle_maximize", [](App &, Window &w, const json &) { return done(w.toggle_maximize()); }},
      {"plugin:window|set_ignore_cursor_events",
       [](App &, Window &w, const json &a) -> Reply {
         auto v = arg(a, "value", json::value_t::boolean, "plugin:window|set_ignore_cursor_events");
         if (!v) return std::unexpected(v.error());
         return done(w.set_ignore_cursor_events(v->get<bool>()));
       }},
      {"plugin:window|set_size",
       [](App &, Window &w, const json &a) -> Reply {
         auto width = arg(a, "width", json::value_t::number_float, "plugin:window|set_size");
         if (!width) return std::unexpected(width.error());
         auto height = arg(a, "height", json::value_t::number_float, "plugin:window|set_size");
         if (!height) return std::unexpected(height.error());
         return done(w.set_size(width->get<double>(), height->get<double>()));
       }},
      {"plugin:window|set_position",
       [](App &, Window &w, const json &a) -> Reply {
         auto x = arg(a, "x", json::value_t::number_float, "plugin:window|set_position");
         if (!x) return std::unexpected(x.error());
         auto y = arg(a, "y", json::value_t::number_float, "plugin:window|set_position");
         if (!y) return std::unexpected(y.error());
         return done(w.set_position(x->get<double>(), y->get<double>()));
       }},
      {"plugin:window|scale_factor", [](App &, Window &w, const json &) { return from(w.scale_factor()); }},
      {"plugin:window|inner_size",
       [](App &, Window &w, const json &) -> Reply {
         auto s = w.inner_size();
         if (!s) return std::unexpected(s.error());
         return size_json(*s);
       }},
      {"plugin:window|outer_size",
       [](App &, Window &w, const json &) -> Reply {
         auto s = w.outer_size();
         if (!s) return std::unexpected(s.error());
         return size_json(*s);
       }},
      {"plugin:window|inner_position",
       [](App &, Window &w, const json &) -> Reply {
         auto p = w.inner_position();
         if (!p) return std::unexpected(p.error());
         return point_json(*p);
       }},
      {"plugin:window|outer_position",
       [](App &, Window &w, const json &) -> Reply {
         auto p = w.outer_position();
         if (!p) return std::unexpected(p.error());
         return point_json(*p);
       }},
      {"plugin:window|is_focused", [](App &, Window &w, const json &) { return from(w.is_focused()); }},
      {"plugin:window|is_visible", [](App &, Window &w, const json &) { return from(w.is_visible()); }},
      {"plugin:window|is_decorated", [](App &, Window &w, const json &) { return from(w.is_decorated()); }},
      {"plugin:window|is_resizable", [](App &, Window &w, const json &) { return from(w.is_resizable()); }},
      {"plugin:window|is_maximized", [](App &, Window &w, const json &) { return from(w.is_maximized()); }},
      {"plugin:window|is_fullscreen", [](App &, Window &w, const json &) { return from(w.is_fullscreen()); }},
      {"plugin:window|title", [](App &, Window &w, const json &) { return from(w.title()); }},
      {"plugin:window|current_monitor",
       [](App &, Window &w, const json &) -> Reply {
         auto m = w.current_monitor();
         if (!m) return std::unexpected(m.error());
         if (!*m) return json(nullptr);
         const Monitor &mon = **m;
         return json{{"position", {{"x", mon.x}, {"y", mon.y}}},
                     {"size", {{"width", mon.width}, {"height", mon.height}}},
                     {"scaleFactor", mon.scale_factor}};
       }},
      {"plugin:opener|open_url",
       [](App &app, Window &, const json &a) -> Reply {
         auto url = arg(a, "url", json::value_t::string, "plugin:opener|open_url");
         if (!url) return std::unexpected(url.error());
         auto opened = open_url(app.context().capability, url->get<std::string>());
         if (!opened) return std::unexpected(opened.error());
         return json(nullptr);
       }},
  };
  return table;
}

}  // namespace

void run_plugin_operation(App &app, WindowHost &caller, const std::string &operation, const std::string &body,
                          bool raw_body, Responder responder) {
  auto it = operations().find(operation);
  if (it == operations().end()) {
    responder.reject(str_cat(operation, " is not an operation of this program"));
    return;
  }
  const json args = raw_body ? json::object() : json::parse(body, nullptr, false);
  if (raw_body || !args.is_object()) {
    responder.reject(str_cat("invalid args for ", operation, ": expected a JSON object"));
    return;
  }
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
