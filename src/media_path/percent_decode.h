#pragma once
#include <string>
#include <string_view>

namespace vexa {

// Decodes "%HH" (two hexadecimal digits) and "%+H" (one digit, the byte 0 to
// 15) into the bytes they spell; every other '%' and every other byte is
// kept. The result is raw bytes and may not be valid UTF-8.
std::string decode_percent_escapes(std::string_view text);

}  // namespace vexa
