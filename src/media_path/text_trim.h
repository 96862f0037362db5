#pragma once
#include <string_view>

namespace vexa {

// `text` without Unicode White_Space characters at either end. Bytes that are
// not valid UTF-8 are never white space, so trimming stops at them.
std::string_view trim_unicode_whitespace(std::string_view text);

}  // namespace vexa
