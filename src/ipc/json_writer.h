#pragma once
// The one way answers and event payloads are turned into JSON text.

#include <string>

#include <nlohmann/json.hpp>

namespace vexa {

// Compact JSON text (no blank or line break between tokens), object members
// in insertion order, NaN and the infinities as null, floats in the shortest
// form that reads back (whole values keep a ".0": 1.0, not 1). Strings escape
// '"', '\\', \b \t \n \f \r, other characters below U+0020 as \u00xx (lower
// case) and nothing else. Bytes that are not UTF-8 are written as U+FFFD
// rather than failing, so a record never goes unwritten.
std::string write_json(const nlohmann::ordered_json& value);

}  // namespace vexa
