#include <gtest/gtest.h>

#include "headless_player.h"

namespace vexa {
namespace {

bool is_raw(const LibmpvError& error) {
  return std::holds_alternative<LibmpvError::Raw>(error.kind);
}

TEST(MpvPlayerPrimitives, FailedSettingEndsCreation) {
  auto unknown = create_player({{"vo", std::string("null")}, {"no-such-option", std::string("1")}});
  ASSERT_FALSE(unknown);
  EXPECT_TRUE(is_raw(unknown.error())) << unknown.error().text();

  auto nul = create_player({{std::string("v\0o", 3), std::string("null")}});
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error().text(), "Null");
}

TEST(MpvPlayerPrimitives, TypedSettersAndGettersRoundTrip) {
  MpvPlayer player = headless_player();
  ASSERT_TRUE(mpv_set_flag(player, "pause", true));
  EXPECT_EQ(mpv_get_flag(player, "pause"), true);
  ASSERT_TRUE(mpv_set_flag(player, "pause", false));
  EXPECT_EQ(mpv_get_flag(player, "pause"), false);
  ASSERT_TRUE(mpv_set_int64(player, "osd-duration", 1234));
  EXPECT_EQ(mpv_get_int64(player, "osd-duration"), 1234);
  ASSERT_TRUE(mpv_set_double(player, "volume", 37.5));
  EXPECT_EQ(mpv_get_double(player, "volume"), 37.5);
  ASSERT_TRUE(mpv_set_string(player, "title", "\xE5\x8B\x95\xE7\x94\xBB"));
  EXPECT_EQ(mpv_get_string(player, "title"), "\xE5\x8B\x95\xE7\x94\xBB");
}

TEST(MpvPlayerPrimitives, FailuresAreLibmpvErrors) {
  MpvPlayer player = headless_player();
  auto unknown = mpv_set_double(player, "no-such-property", 1.0);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().text(), "Raw(" + std::to_string(MPV_ERROR_PROPERTY_NOT_FOUND) + ")");

  EXPECT_EQ(mpv_set_int64(player, std::string("osd\0level", 9), 1).error().text(), "Null");
  EXPECT_EQ(mpv_set_string(player, "title", std::string("a\0b", 3)).error().text(), "Null");
  EXPECT_EQ(mpv_get_double(player, std::string("volume\0", 7)).error().text(), "Null");
  EXPECT_EQ(mpv_command_text(player, "set", {"title", std::string("a\0b", 3)}).error().text(), "Null");
  EXPECT_TRUE(is_raw(mpv_command_text(player, "no-such-command").error()));

  // libmpv hands back what it was given; a text that is not UTF-8 is refused.
  ASSERT_TRUE(mpv_set_string(player, "title", "a\xFF" "b"));
  EXPECT_EQ(mpv_get_string(player, "title").error().text(), "InvalidUtf8");
}

TEST(MpvPlayerPrimitives, ListCommandRefusesNulBytesBeforeSending) {
  MpvPlayer player = headless_player();
  std::string path = fixture("video_audio.mp4");
  path.insert(3, 1, '\0');
  auto refused = run_mpv_command_argv(player.handle(), {"loadfile", path, "replace"});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "nul byte found in provided data at position: 3");
  EXPECT_FALSE(refused.error().library);
  // Nothing was sent: the player is still idle, with no file.
  EXPECT_EQ(mpv_get_flag(player, "idle-active"), true);
  EXPECT_FALSE(mpv_get_string(player, "path"));

  auto first = run_mpv_command_argv(player.handle(), {std::string("\0stop", 5)});
  EXPECT_EQ(first.error().message, "nul byte found in provided data at position: 0");

  auto unknown = run_mpv_command_argv(player.handle(), {"no-such-command"});
  ASSERT_FALSE(unknown);
  EXPECT_TRUE(unknown.error().message.starts_with("mpv_command error -")) << unknown.error().message;
}

}  // namespace
}  // namespace vexa
