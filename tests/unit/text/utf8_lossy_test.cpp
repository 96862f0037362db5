#include "text/utf8_lossy.h"

#include <gtest/gtest.h>

#include <string>

namespace vexa {
namespace {

TEST(Utf8Lossy, EachMaximalInvalidSubpartBecomesOneReplacement) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\xC3\xA9\xE3\x81\x82\xF0\x9F\x8E\xAC", "\xC3\xA9\xE3\x81\x82\xF0\x9F\x8E\xAC"},
      {"\xEF\xBF\xBD", r},                       // U+FFFD itself is valid
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF, the last code point
      {"\xFF", r},
      {"\xFF\xFE", r + r},     // two bytes that never lead
      {"\x80\x80", r + r},     // stray continuation bytes
      {"a\xE3\x81", "a" + r},  // cut off at the end: one replacement
      {"\xE3\x81"
       "b",
       r + "b"},
      {"\xE2\x82"
       "A",
       r + "A"},
      {"\xF0\x9F\x8E"
       "x",
       r + "x"},
      {"\xF0\x9F\xE3\x81\x82", r + "\xE3\x81\x82"},  // cut off by a new lead byte
      {"\xC0\xAF", r + r},                           // overlong forms: byte by byte
      {"\xC0\x80", r + r},
      {"\xE0\x80\xAF", r + r + r},
      {"\xED\xA0\x80", r + r + r},          // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\xF5\x80", r + r},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(utf8_lossy(c.bytes), c.text);
    EXPECT_EQ(utf8_lossy(c.text), c.text);  // the result is valid UTF-8
  }
}

}  // namespace
}  // namespace vexa
