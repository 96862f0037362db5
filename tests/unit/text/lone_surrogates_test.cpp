#include "text/lone_surrogates.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(LoneSurrogates, OnlyUnpairedSurrogateEscapesAreReplaced) {
  const struct {
    const char* json;
    const char* read;
  } cases[] = {
      {R"(["\ud800"])", R"(["\ufffd"])"},
      {R"(["\uDC00x"])", R"(["\ufffdx"])"},
      {R"(["\ud83d\ude00"])", R"(["\ud83d\ude00"])"},              // a pair stays
      {R"(["\ud83d\ud83d\ude00"])", R"(["\ufffd\ud83d\ude00"])"},  // a high one before a pair
      {R"(["\ud800\u0041"])", R"(["\ufffd\u0041"])"},
      {R"(["\\ud800"])", R"(["\\ud800"])"},              // an escaped backslash, then text
      {R"(["\u00e9\n\ud80"])", R"(["\u00e9\n\ud80"])"},  // a cut-off escape is left to the reader
      {"", ""},
      {"\\", "\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(replace_lone_surrogate_escapes(c.json), c.read) << c.json;
}

}  // namespace
}  // namespace vexa
