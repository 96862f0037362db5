/*
 * Verifies that format_f64() writes doubles as plain decimal text without an exponent, using the
 * fewest digits that read back to the same value. Some cases fix the exact text, and every finite
 * one is also parsed back and its digits counted against std::to_chars(), which gives the shortest
 * round-trip form.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "mpv/format_f64.h"

namespace vexa {
namespace {

// Significant digits of the shortest round-trip form, for comparison.
std::size_t shortest_digit_count(double value) {
  // The shortest scientific form of a double takes about two dozen characters at most, so the
  // conversion can't run out of room and its error code is not read.
  char buffer[64];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  std::size_t digits = 0;
  // Stops at the `e` so that exponent digits are not counted; sign and point are skipped.
  for (char* p = buffer; p < end && *p != 'e'; ++p) digits += (*p >= '0' && *p <= '9');
  return digits;
}

TEST(FormatF64, PlainShortestRoundTripText) {
  struct Case {
    double value;
    const char* text;  // null: only read back and check the form
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.0, "0"},
      {2.0, "2"},
      {0.25, "0.25"},
      {-0.125, "-0.125"},
      {1e-7, "0.0000001"},
      {-0.0, "-0"},
      {std::nan(""), "NaN"},
      {-std::nan(""), "NaN"},
      {inf, "inf"},
      {-inf, "-inf"},
      {0.1, "0.1"},
      {90.0, "90"},
      {12.5, "12.5"},
      {1e21, "1000000000000000000000"},
      {123456789.125, "123456789.125"},
      {1e300, nullptr},
      {DBL_MAX, nullptr},
      {-DBL_MAX, nullptr},
      {DBL_MIN, nullptr},
      {5e-324, nullptr},
      {1.2345e-200, nullptr},
      {0.1 + 0.2, "0.30000000000000004"},
  };
  for (const Case& c : cases) {
    std::string text = format_f64(c.value);
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
    // NaN never equals itself and the infinities have no digits, so for these the text comparison
    // is the whole check.
    if (!std::isfinite(c.value)) continue;
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value) << text;
    // Shortest: no more significant digits than the shortest scientific form.
    std::string digits;
    for (char ch : text) {
      if (ch >= '0' && ch <= '9') digits += ch;
    }
    // Zeros at either end only place the decimal point: "0.0000001" and "90" both count as one
    // digit. Zero itself has nothing but zeros and is counted as one, matching the "0e+00" form.
    auto first = digits.find_first_not_of('0');
    auto last = digits.find_last_not_of('0');
    std::size_t significant = first == std::string::npos ? 1 : last - first + 1;
    EXPECT_LE(significant, shortest_digit_count(c.value)) << text;
  }
  // Written out in full: the shortest digits, then zeros.
  EXPECT_EQ(format_f64(1e300), "1" + std::string(300, '0'));
  // 17 digits and 292 zeros make the 309 digits of the largest double.
  EXPECT_EQ(format_f64(DBL_MAX), "17976931348623157" + std::string(292, '0'));
  EXPECT_EQ(format_f64(5e-324), "0." + std::string(323, '0') + "5");
}

}  // namespace
}  // namespace vexa
