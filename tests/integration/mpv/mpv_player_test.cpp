#include <gtest/gtest.h>

#include "headless_player.h"

namespace vexa {
namespace {

bool is_raw(const LibmpvError& error) { return std::holds_alternative<LibmpvError::Raw>(error.kind); }

// The calls are made as libmpv makes them, waiting for the core, and bounded
// (queued and answered through the player's events): both give the same.
class MpvPlayerCalls : public testing::TestWithParam<bool> {
 protected:
  MpvPlayer player() {
    MpvPlayer made = headless_player();
    if (GetParam()) made.answer_within(std::chrono::minutes(1));
    return made;
  }
};

INSTANTIATE_TEST_SUITE_P(WaitingAndBounded, MpvPlayerCalls, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) { return param.param ? "Bounded" : "Waiting"; });

TEST(MpvPlayerPrimitives, FailedSettingEndsCreation) {
  auto unknown = create_player({{"vo", std::string("null")}, {"no-such-option", std::string("1")}});
  ASSERT_FALSE(unknown);
  EXPECT_TRUE(is_raw(unknown.error())) << unknown.error().text();

  auto nul = create_player({{std::string("v\0o", 3), std::string("null")}});
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error().text(), "Null");

  auto nul_item = create_player({{"display-tags", MpvOneItemList{std::string("a\0b", 3)}}});
  ASSERT_FALSE(nul_item);
  EXPECT_EQ(nul_item.error().text(), "Null");
}

// Each case has libmpv refuse one setting and then sets "title": the list
// goes on past the failure only when the setting passes that failure over.
TEST(MpvPlayerPrimitives, SettingsPassOverOnlyTheFailuresTheyAllow) {
  using enum MpvSetting::Failure;
  struct Case {
    MpvSetting refused;
    bool goes_on;
  };
  const Case cases[] = {
      {{"no-such-property", std::int64_t{1}, Ends}, false},
      {{"no-such-property", std::int64_t{1}, SkippedIfNotFound}, true},
      {{"no-such-property", std::int64_t{1}, Ignored}, true},
      // A value libmpv cannot read is no missing property.
      {{"osd-level", std::string("many"), SkippedIfNotFound}, false},
      {{"osd-level", std::string("many"), Ignored}, true},
  };
  MpvPlayer player = headless_player();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused.name + " " + std::to_string(static_cast<int>(c.refused.on_failure)));
    ASSERT_TRUE(mpv_set_string(player, "title", "before"));
    const std::vector<MpvSetting> settings{c.refused, {"title", std::string("after")}};
    auto applied = apply_settings(player, settings);
    EXPECT_EQ(applied.has_value(), c.goes_on);
    if (!applied) {
      EXPECT_TRUE(is_raw(applied.error())) << applied.error().text();
    }
    EXPECT_EQ(mpv_get_string(player, "title"), c.goes_on ? "after" : "before");
  }
}

// libmpv splits a text given to a list option at its separators; a one-item
// list keeps them in its item.
TEST(MpvPlayerPrimitives, OneItemListIsTakenWhole) {
  struct Case {
    MpvSetting setting;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {{"display-tags", MpvOneItemList{"Title,Artist:Album"}}, {"Title,Artist:Album"}},
      {{"display-tags", std::string("Title,Artist:Album")}, {"Title", "Artist:Album"}},
  };
  for (const Case& c : cases) {
    auto player = create_player({{"vo", std::string("null")}, c.setting});
    ASSERT_TRUE(player) << player.error().text();
    mpv_node node{};
    ASSERT_EQ(mpv_get_property(player->handle(), "display-tags", MPV_FORMAT_NODE, &node), 0);
    std::vector<std::string> items;
    if (node.format == MPV_FORMAT_NODE_ARRAY) {
      for (int i = 0; i < node.u.list->num; ++i) items.emplace_back(node.u.list->values[i].u.string);
    }
    mpv_free_node_contents(&node);
    EXPECT_EQ(items, c.items);
  }
}

TEST_P(MpvPlayerCalls, TypedSettersAndGettersRoundTrip) {
  MpvPlayer player = this->player();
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

TEST_P(MpvPlayerCalls, FailuresAreLibmpvErrors) {
  MpvPlayer player = this->player();
  auto unknown = mpv_set_double(player, "no-such-property", 1.0);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().text(), "Raw(" + std::to_string(MPV_ERROR_PROPERTY_NOT_FOUND) + ")");

  EXPECT_EQ(mpv_set_int64(player, std::string("osd\0level", 9), 1).error().text(), "Null");
  EXPECT_EQ(mpv_set_string(player, "title", std::string("a\0b", 3)).error().text(), "Null");
  EXPECT_EQ(mpv_get_double(player, std::string("volume\0", 7)).error().text(), "Null");
  EXPECT_EQ(mpv_command_text(player, "set", {"title", std::string("a\0b", 3)}).error().text(), "Null");
  EXPECT_TRUE(is_raw(mpv_command_text(player, "no-such-command").error()));

  // libmpv hands back what it was given; a text that is not UTF-8 is refused.
  ASSERT_TRUE(mpv_set_string(player, "title",
                             "a\xFF"
                             "b"));
  EXPECT_EQ(mpv_get_string(player, "title").error().text(), "InvalidUtf8");
}

TEST_P(MpvPlayerCalls, CommandRefusesNulBytesBeforeSending) {
  MpvPlayer player = this->player();
  std::string path = fixture("video_audio.mp4");
  path.insert(3, 1, '\0');
  auto refused = mpv_command_text(player, "loadfile", {path, "replace"}, MpvCommandReading::Literal);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), "Null");
  // Nothing was sent: the player is still idle, with no file.
  EXPECT_EQ(mpv_get_flag(player, "idle-active"), true);
  EXPECT_FALSE(mpv_get_string(player, "path"));

  EXPECT_EQ(mpv_command_text(player, std::string("\0stop", 5)).error().text(), "Null");

  auto unknown = mpv_command_text(player, "no-such-command", {}, MpvCommandReading::Literal);
  ASSERT_FALSE(unknown);
  EXPECT_TRUE(is_raw(unknown.error())) << unknown.error().text();
}

// A command read as typed has its ${property} texts expanded, as a command
// line would; one taken literally keeps them as they are.
TEST_P(MpvPlayerCalls, CommandsReadAsTypedOrLiterally) {
  MpvPlayer player = this->player();
  ASSERT_TRUE(mpv_command_text(player, "set", {"title", "v${idle-active}"}));
  EXPECT_EQ(mpv_get_string(player, "title").value_or(""), "vyes");
  ASSERT_TRUE(mpv_command_text(player, "set", {"title", "v${idle-active}"}, MpvCommandReading::Literal));
  EXPECT_EQ(mpv_get_string(player, "title").value_or(""), "v${idle-active}");
  // Each word is handed over whole, blanks and all.
  ASSERT_TRUE(mpv_command_text(player, "set", {"title", "a b ; c"}, MpvCommandReading::Literal));
  EXPECT_EQ(mpv_get_string(player, "title").value_or(""), "a b ; c");
}

}  // namespace
}  // namespace vexa
