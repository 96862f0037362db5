/*
 * Checks that percent escapes become raw bytes and that anything which is not a complete escape
 * stays as written.
 */
#include <gtest/gtest.h>

#include "percent_decode.h"

namespace vexa {
namespace {

TEST(PercentDecode, EscapesAndLiteralPercents) {
  struct Case {
    std::string input;
    std::string bytes;
  };
  // `%+A` decodes to byte 10 because a plus sign may stand before a single hex digit. In `%%41`
  // the first percent stays literal and the second starts an escape, giving `%A`.
  const Case cases[] = {
      {"%E3%81%82.mp4", "\xE3\x81\x82.mp4"},
      {"%41", "A"},
      {"%+A", "\n"},
      {"%+0", std::string(1, '\0')},
      {"%00", std::string(1, '\0')},
      {"%ff", "\xFF"},
      {"100%", "100%"},
      {"%zz", "%zz"},
      {"%4", "%4"},
      {"%+", "%+"},
      {"%+G", "%+G"},
      {"%%41", "%A"},
      {"50%\xE3\x82\xAA", "50%\xE3\x82\xAA"},
      {"a%2Fb", "a/b"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_percent_escapes(c.input), c.bytes) << c.input;
}

}  // namespace
}  // namespace vexa
