#pragma once
// Reading JSON written by a page: a JavaScript string may hold a lone UTF-16
// surrogate, which JSON.stringify writes as an escape ("\ud800") that no
// strict JSON reader takes.

#include <string>
#include <string_view>

namespace vexa {

// `json` with every "\uXXXX" escape of a lone surrogate (a high one not
// followed by an escaped low one, or a low one on its own) replaced by
// "\ufffd"; surrogate pairs and everything else are kept byte for byte.
std::string replace_lone_surrogate_escapes(std::string_view json);

}  // namespace vexa
