#pragma once
// Turning the bytes of the promo's text response into its text.

#include <string>
#include <string_view>

namespace vexa {

// The body read as UTF-8, each invalid sequence (its longest valid-looking
// prefix, at least one byte) replaced by U+FFFD; no charset from the
// response is applied. Then every CR LF becomes LF; a CR on its own stays.
std::string promo_text(std::string_view body);

}  // namespace vexa
