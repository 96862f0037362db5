/*
 * Decodes first and folds line ends second, never rescanning its output: "a\r\r\nb" comes out as
 * "a\r\nb".
 */
#include "promo_text.h"

#include "text/utf8_lossy.h"

namespace vexa {

std::string promo_text(std::string_view body) {
  const std::string text = utf8_lossy(body);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace vexa
