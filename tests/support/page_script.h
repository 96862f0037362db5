#pragma once
// Script in a window's page, evaluated from a test's driver thread (never the
// main thread: the answer comes through the main loop).

#include "platform/window.h"
#include "wait_until.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <expected>
#include <string>

namespace vexa::test_support {

// Runs `body` as the body of an async function in the page and waits for the
// JSON text of its result, or the script's error.
std::expected<std::string, std::string> run_page_script(platform::Window window, const std::string& body);

// As run_page_script, parsed: the result, or {"script_error": text}.
// `Json` is nlohmann::json or nlohmann::ordered_json.
template <class Json = nlohmann::json>
Json page_script(platform::Window window, const std::string& body) {
  auto result = run_page_script(window, body);
  if (!result) return Json{{"script_error", result.error()}};
  return Json::parse(*result);
}

// page_script by the short name the tests use; js<nlohmann::ordered_json>
// keeps the keys in the page's order.
template <class Json = nlohmann::json>
Json js(platform::Window window, const std::string& body) {
  return page_script<Json>(window, body);
}

// Waits until the page has its bridge (window.__VEXA__) and has loaded;
// false when that did not happen within `limit`.
bool wait_for_page(platform::Window window, std::chrono::milliseconds limit = kPatience);

// Invokes `command` through the page's bridge with `args` (script) and
// waits for it to settle: "resolved: <JSON of the answer>" or
// "rejected: <text>" ("rejected: non-string <value>" for anything else).
std::string settled_invoke(platform::Window window, const std::string& command, const std::string& args = "{}");

}  // namespace vexa::test_support
