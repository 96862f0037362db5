#pragma once
// The rule for event names that the framework's delivery keeps: letters and
// digits of any script, '-', '/', ':' and '_'; the empty name passes, a name
// that is not UTF-8 does not.

#include <glib.h>

#include <string_view>

namespace vexa::platform {

inline bool is_valid_event_name(std::string_view name) {
  if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) return false;
  for (const char *p = name.data(); p < name.data() + name.size(); p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (!(g_unichar_isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_')) return false;
  }
  return true;
}

}  // namespace vexa::platform
