#pragma once
// The number text of every libmpv command line.

#include <string>

namespace vexa {

// The shortest decimal text that reads back as `value`, in positional
// notation, never with an exponent: 0, 2, 0.25, -0.125, 0.0000001, -0,
// NaN, inf, -inf; large and tiny magnitudes are written out digit by digit.
std::string format_f64(double value);

}  // namespace vexa
