#include "window_capability.h"

#include <algorithm>

namespace vexa::platform {

bool WindowCapability::allows(std::string_view label, std::string_view operation) const {
  return windows.contains(std::string(label)) && operations.contains(std::string(operation));
}

bool WindowCapability::url_allowed(std::string_view url) const {
  return std::ranges::any_of(url_patterns, [&](const std::string &p) { return wildcard_match(p, url); });
}

bool wildcard_match(std::string_view pattern, std::string_view text) {
  // Iterative glob with backtracking to the last star.
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace vexa::platform
