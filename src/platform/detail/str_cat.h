// Joins texts and numbers into one string (GCC 12 has no <format>).
#pragma once

#include <sstream>
#include <string>

namespace vexa::platform::detail {

template <class... Parts>
std::string str_cat(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

}  // namespace vexa::platform::detail
