#pragma once
// The media type the page is told for a promo image.

#include <optional>
#include <string>

namespace vexa {

// From the response's first Content-Type value: when it is present and every
// byte is a TAB or lies in 0x20..0x7E, the part before the first ';', with
// spaces and tabs trimmed from both ends (possibly empty); otherwise, also
// when absent, "image/jpeg".
std::string media_type(const std::optional<std::string>& content_type);

}  // namespace vexa
