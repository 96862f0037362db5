/*
 * Records which handler ids each window label holds per event name, and turns an emit into a
 * script call in the windows that have at least one. The registry has its own mutex, so it can be
 * changed from any thread. An emit picks its labels under that mutex, then hands the script to the
 * event-loop thread, where each label is looked up again before its webview is touched.
 */
#include "detail/events.h"

#include "event_loop.h"

#include <glib.h>

#include <nlohmann/json.hpp>

#include "detail/str_cat.h"
#include <memory>
#include <vector>

namespace vexa::platform::detail {

bool is_valid_event_name(std::string_view name) {
  if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) return false;
  // Stepping by whole characters relies on the validation above; on malformed bytes it could run
  // past the end.
  for (const char* p = name.data(); p < name.data() + name.size(); p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (!(g_unichar_isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_')) return false;
  }
  return true;
}

void subscribe(AppCore& core, std::string_view label, std::string_view event, std::uint64_t id) {
  std::lock_guard lock(core.subscriptions_mutex);
  // Missing levels are created on the way, and a repeated id changes nothing because the ids form
  // a set.
  core.subscriptions[std::string(label)][std::string(event)].insert(id);
}

void unsubscribe(AppCore& core, std::string_view label, std::string_view event, std::uint64_t id) {
  std::lock_guard lock(core.subscriptions_mutex);
  auto window = core.subscriptions.find(label);
  if (window == core.subscriptions.end()) return;
  auto ids = window->second.find(std::string(event));
  if (ids == window->second.end()) return;
  ids->second.erase(id);
  // Removing the last id drops the event name; the window's own entry stays, even if empty, until
  // its subscriptions are forgotten.
  if (ids->second.empty()) window->second.erase(ids);
}

void forget_window_subscriptions(AppCore& core, std::string_view label) {
  std::lock_guard lock(core.subscriptions_mutex);
  if (auto it = core.subscriptions.find(label); it != core.subscriptions.end()) core.subscriptions.erase(it);
}

std::expected<void, std::string> emit_event(AppCore& core, std::optional<std::string> only_label,
                                            std::string_view event, std::string payload_json) {
  // This also guarantees UTF-8, without which dump() below would throw.
  if (!is_valid_event_name(event)) return std::unexpected(str_cat("invalid event name `", event, "`"));
  // The payload enters the script unquoted, so it must parse by itself: {"a":1} passes, {a:1} is
  // refused.
  if (!nlohmann::json::accept(payload_json))
    return std::unexpected(str_cat("payload of event `", event, "` is not JSON"));
  std::vector<std::string> labels;
  {
    // Labels are copied so the lock ends before sending; on the main thread the task runs inline
    // and takes windows_mutex.
    std::lock_guard lock(core.subscriptions_mutex);
    for (const auto& [label, events] : core.subscriptions) {
      if (only_label && *only_label != label) continue;
      if (auto it = events.find(std::string(event)); it != events.end() && !it->second.empty()) labels.push_back(label);
    }
  }
  // Having no listener counts as success, and nothing is queued.
  if (labels.empty()) return {};
  // The page's dispatcher runs every handler it holds for the name.
  auto script = std::make_shared<std::string>(str_cat(
      "window.__VEXA__&&window.__VEXA__.__emit(", nlohmann::json(std::string(event)).dump(), ",", payload_json, ");"));
  auto sent = send_to_event_loop([&core, labels = std::move(labels), script] {
    for (const std::string& label : labels) {
      // A window may have closed since the labels were collected. The shared pointer keeps the
      // host in existence after the lock is released.
      std::shared_ptr<WindowHost> host;
      {
        std::lock_guard lock(core.windows_mutex);
        if (auto it = core.windows.find(label); it != core.windows.end()) host = it->second;
      }
      if (!host || !host->alive) continue;
      webkit_web_view_evaluate_javascript(host->webview, script->c_str(), static_cast<gssize>(script->size()), nullptr,
                                          nullptr, nullptr, nullptr, nullptr);
    }
  });
  if (!sent) return std::unexpected(sent.error());
  return {};
}

}  // namespace vexa::platform::detail
