/*
 * Answers whether the grant covers an operation or a URL; empty sets or patterns grant nothing.
 */
#include "window_capability.h"

#include <glib.h>

#include <algorithm>

namespace vexa::platform {

bool WindowCapability::allows(std::string_view label, std::string_view operation) const {
  // The two sets are independent: each listed operation holds for each listed window.
  return windows.contains(std::string(label)) && operations.contains(std::string(operation));
}

bool WindowCapability::url_allowed(std::string_view url) const {
  const std::string text(url);
  return std::ranges::any_of(url_patterns,
                             [&](const std::string& p) { return g_pattern_match_simple(p.c_str(), text.c_str()); });
}

}  // namespace vexa::platform
