#include <gtest/gtest.h>

#include "percent_decode.h"

namespace vexa {
namespace {

TEST(PercentDecode, EscapesAndLiteralPercents) {
  struct Case {
    std::string input;
    std::string bytes;
  };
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

TEST(Utf8Lossy, EachMaximalInvalidSubpartBecomesOneReplacement) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\xE3\x81\x82", "\xE3\x81\x82"},
      {"\xF0\x9F\x8E\xAC", "\xF0\x9F\x8E\xAC"},
      {"\xFF", r},
      {"a\xE3\x81", "a" + r},          // truncated sequence: one replacement
      {"\xE3\x81" "b", r + "b"},
      {"\xC0\x80", r + r},              // overlong NUL
      {"\xED\xA0\x80", r + r + r},      // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\x80\x80", r + r},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_lossy(c.bytes), c.text);
}

}  // namespace
}  // namespace vexa
