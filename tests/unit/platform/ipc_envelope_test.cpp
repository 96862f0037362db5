/*
 * Tests parse_envelope, which takes a message text and the expected key and returns the command
 * with its body, or an error text. One test probes the nesting limit from both sides, the other
 * the forms a body can take and the reasons for refusal.
 */
#include "platform/detail/ipc_envelope.h"

#include <gtest/gtest.h>

#include <string>

namespace vexa::platform::detail {
namespace {

std::string repeat(std::string_view part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// A message whose arguments are `levels` arrays (or objects) deep.
std::string nested_args(int levels, bool objects) {
  // Each level adds one opening and one closing mark around a single 0, so the text stays valid
  // JSON at any depth.
  const std::string open = objects ? R"({"a":)" : "[", close = objects ? "}" : "]";
  return R"({"key":"k","cmd":"c","args":)" + repeat(open, levels) + "0" + repeat(close, levels) + "}";
}

TEST(IpcEnvelope, NestingIsBoundedWhereverItIs) {
  const std::string refused = "invalid IPC message: nested deeper than 64 levels";
  struct Case {
    std::string text;
    bool taken;
  };
  // The envelope object is a level itself: 63 levels of arguments make 64 and are taken, 64 make
  // 65 and are refused.
  const Case cases[] = {
      {nested_args(63, false), true},     {nested_args(63, true), true},
      {nested_args(64, false), false},    {nested_args(100000, false), false},
      {nested_args(100000, true), false}, {repeat("[", 100000) + repeat("]", 100000), false},
      {repeat("[", 100000), false},  // unterminated, still measured first
  };
  for (const Case& c : cases) {
    auto envelope = parse_envelope(c.text, "k");
    if (c.taken) {
      ASSERT_TRUE(envelope) << envelope.error();
      // The text before the arguments is 28 characters long and one closing brace follows them, so
      // this cuts out exactly the arguments, which must arrive unchanged.
      EXPECT_EQ(envelope->body, c.text.substr(28, c.text.size() - 29));
    } else {
      ASSERT_FALSE(envelope);
      EXPECT_EQ(envelope.error(), refused);
    }
  }
}

TEST(IpcEnvelope, ReadsArgumentsBytesAndRefusals) {
  auto args = parse_envelope(R"({"key":"k","cmd":"tile_move","args":{"id":"a","x":1}})", "k");
  ASSERT_TRUE(args);
  EXPECT_EQ(args->command, "tile_move");
  EXPECT_EQ(args->body, R"({"id":"a","x":1})");
  EXPECT_FALSE(args->raw_body);
  auto bytes = parse_envelope(R"({"key":"k","cmd":"c","bytes":"AAH/"})", "k");
  ASSERT_TRUE(bytes);
  // AAH/ is base64 for the bytes 00 01 FF; the length is given because the first byte is zero.
  EXPECT_EQ(bytes->body, std::string("\x00\x01\xff", 3));
  EXPECT_TRUE(bytes->raw_body);
  // A message without arguments gets an empty object as its body.
  EXPECT_EQ(parse_envelope(R"({"key":"k","cmd":"c"})", "k")->body, "{}");
  EXPECT_EQ(parse_envelope(R"({"key":"x","cmd":"c"})", "k").error(), "IPC message from a foreign origin refused");
  EXPECT_EQ(parse_envelope("{", "k").error(), "invalid IPC message: not JSON");
}

}  // namespace
}  // namespace vexa::platform::detail
