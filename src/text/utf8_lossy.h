#pragma once
// Reading bytes of unknown origin as UTF-8 text.

#include <string>
#include <string_view>

namespace vexa {

// `bytes` as UTF-8, each invalid sequence replaced by U+FFFD: valid sequences
// are kept, and each maximal subpart of an ill-formed one (the longest prefix
// of a valid sequence that is cut off, or else a single byte that cannot
// start one) becomes one U+FFFD. So "\xFF\xFE" gives two U+FFFD, "\xE2\x82A"
// one U+FFFD then "A"; overlong forms, surrogates and values above U+10FFFF
// go byte by byte. The result is always valid UTF-8.
std::string utf8_lossy(std::string_view bytes);

}  // namespace vexa
