// The page permission grant: which of the framework's own operations a page
// may invoke, for which window labels, and which URLs the opener may open.
// The program's own commands are outside the grant.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vexa::platform {

struct WindowCapability {
  std::set<std::string> windows = {};     // labels, matched exactly
  std::set<std::string> operations = {};  // framework command names, e.g. "plugin:window|set_focus"
  // Glob patterns ("scheme:*"): '*' stands for any text, '?' for any one
  // character (g_pattern_match_simple).
  std::vector<std::string> url_patterns = {};

  // True when `operation` is granted to a page in window `label`.
  bool allows(std::string_view label, std::string_view operation) const;
  // True when `url` matches one of the URL patterns.
  bool url_allowed(std::string_view url) const;
};

}  // namespace vexa::platform
