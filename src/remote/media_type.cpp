/*
 * Reduces a Content-Type value to its bare media type, with a JPEG fallback for a missing or
 * unprintable one.
 */
#include "media_type.h"

#include <algorithm>
#include <string_view>

namespace vexa {

std::string media_type(const std::optional<std::string>& content_type) {
  const auto visible = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b == '\t' || (b >= 0x20 && b <= 0x7e);
  };
  if (!content_type || !std::all_of(content_type->begin(), content_type->end(), visible)) {
    return "image/jpeg";
  }
  std::string_view type(*content_type);
  // Without a ';' the whole value is kept; "image/png ; q=1" leaves "image/png " for the trimming
  // below.
  type = type.substr(0, type.find(';'));
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!type.empty() && blank(type.front())) type.remove_prefix(1);
  while (!type.empty() && blank(type.back())) type.remove_suffix(1);
  return std::string(type);
}

}  // namespace vexa
