/*
 * Fixes the JSON text of the records sent over IPC and of the writer beneath them. to_json() sets
 * the keys and their order, and write_json() sets spacing, number form and escaping, so most
 * checks chain the two and compare whole strings.
 */
#include "ipc/records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vexa {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Records, WriteTheirKeysInOrderCompactly) {
  EXPECT_EQ(write_json(to_json(TileInfo{"3f2a", -5, 7, 640, 360, true, 1.5, 0.0, false})),
            R"({"id":"3f2a","x":-5,"y":7,"width":640,"height":360,"soundOnly":true,)"
            R"("position":1.5,"duration":0.0,"isPlaying":false})");
  // The lowest 32-bit integer is written as a subtraction because 2147483648 alone does not fit an
  // int.
  EXPECT_EQ(write_json(to_json(TileRect{-2147483647 - 1, 0, 2147483647, 1})),
            R"({"x":-2147483648,"y":0,"width":2147483647,"height":1})");
  EXPECT_EQ(write_json(to_json(PanOffset{-0.1, 12.0})), R"({"pan_x":-0.1,"pan_y":12.0})");
  EXPECT_EQ(write_json(to_json(ScreenSize{1920, 1080})), R"({"width":1920,"height":1080})");
  EXPECT_EQ(write_json(to_json(TileStatus{"a", 3.25, 10.0, true})),
            R"({"id":"a","position":3.25,"duration":10.0,"isPlaying":true})");
  // The integer 0 becomes a double in the record and so is written 0.0. Spaces and non-ASCII
  // letters in paths pass unescaped.
  EXPECT_EQ(write_json(to_json(FileDrop{{"/a b/c.mp4", "/スペース 入り é.mp4"}, 100.5, 0})),
            R"({"paths":["/a b/c.mp4","/スペース 入り é.mp4"],"x":100.5,"y":0.0})");
  EXPECT_EQ(write_json(to_json(FileDrop{})), R"({"paths":[],"x":0.0,"y":0.0})");
}

TEST(Records, NonFiniteNumbersAreNull) {
  // NaN and both infinities have no JSON form, so each turns into null without affecting its
  // neighbours.
  EXPECT_EQ(write_json(to_json(TileStatus{"a", kNaN, kInf, false})),
            R"({"id":"a","position":null,"duration":null,"isPlaying":false})");
  EXPECT_EQ(write_json(to_json(PanOffset{-kInf, 0.5})), R"({"pan_x":null,"pan_y":0.5})");
}

TEST(JsonWriter, FloatsReadBackExactly) {
  // The values include negative zero, the smallest subnormal and the largest finite double, where
  // a writer with too few digits or a lost sign would show.
  for (double v : {0.1, 1.0 / 3, -0.0, 5e-324, 1.7976931348623157e308, 1e20, 1e-7, 123456.789, 0.30000000000000004}) {
    const std::string text = write_json(v);
    EXPECT_EQ(text.find(' '), std::string::npos);
    const double back = nlohmann::json::parse(text).get<double>();
    EXPECT_EQ(back, v) << text;
    // -0.0 == 0.0 holds, so the comparison above can't notice a lost sign; the sign bit can.
    EXPECT_EQ(std::signbit(back), std::signbit(v)) << text;
  }
  EXPECT_EQ(write_json(1.0), "1.0");
  EXPECT_EQ(write_json(0.1), "0.1");
}

TEST(JsonWriter, EscapesOnlyWhatJsonRequires) {
  std::string text = "q\" b\\ \b\t\n\f\r";
  // Appended as a char, because a NUL inside a string literal would end the appended text there.
  text += '\0';
  text += "\x01\x1f\x7f/é\xe2\x80\xa8";
  EXPECT_EQ(write_json(text), R"("q\" b\\ \b\t\n\f\r\u0000\u0001\u001f)"
                              "\x7f/é\xe2\x80\xa8\"");
}

TEST(JsonWriter, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  // The lone byte 0xff becomes U+FFFD, the three bytes ef bf bd, so the output stays valid UTF-8
  // and writing does not fail.
  EXPECT_EQ(write_json(to_json(FileDrop{{"/x\xff.mp4"}, 1, 2})),
            "{\"paths\":[\"/x\xef\xbf\xbd.mp4\"],\"x\":1.0,\"y\":2.0}");
}

}  // namespace
}  // namespace vexa
