/*
 * Covers the check on event names, the preparation of an event from a name and a JSON value, and
 * the ready-made event builders. prepare_event() applies the name rule first and yields either a
 * payload or an error that quotes the name, while the builders return their event directly.
 */
#include "events.h"

#include <gtest/gtest.h>

#include <limits>

namespace vexa {
namespace {

TEST(EventName, LettersDigitsAndFourMarksPass) {
  // An empty name passes, since the rule looks at characters and sets no minimum length. Letters
  // and digits are meant in the Unicode sense: the full-width ２, the Roman numeral ⅷ and the
  // Arabic-Indic ٣ are accepted beside ASCII.
  for (std::string_view name : {kEventTimePos, kEventScreenChanged, kEventFileDrop, kEventDragHint,
                                kEventPassthroughChanged, std::string_view(""),
                                std::string_view("a/b_c-9:Z"), std::string_view("通知:表示２"),
                                std::string_view("ⅷ:٣")}) {
    EXPECT_TRUE(check_event_name(name).has_value()) << name;
  }
}

TEST(EventName, AnythingElseFailsAndNothingIsPrepared) {
  // Besides spaces, dots and line breaks, the list has a byte that is not UTF-8 and an emoji,
  // which is valid UTF-8 but neither letter nor digit.
  for (std::string_view name : {"overlay:file drop", "overlay.file-drop", "a\nb", "a!", "\xff",
                                "emoji\xf0\x9f\x98\x80"}) {
    const auto prepared = prepare_event(name, nullptr);
    ASSERT_FALSE(prepared.has_value()) << name;
    // The name is quoted byte for byte, even when it holds a newline or an invalid byte.
    EXPECT_EQ(prepared.error(), "invalid event name `" + std::string(name) +
                                    "`: only letters, digits, '-', '/', ':' and '_' are allowed");
  }
}

TEST(Events, CarryTheirPayloads) {
  // NaN stands for a duration that has no number; it becomes null, not invalid JSON.
  const auto status = tile_status_event(
      TileStatus{"id1", 2.0, std::numeric_limits<double>::quiet_NaN(), true});
  EXPECT_EQ(status.name, "mpv:time-pos");
  EXPECT_EQ(status.payload, R"({"id":"id1","position":2.0,"duration":null,"isPlaying":true})");

  const auto screen = screen_changed_event(ScreenSize{1280, 720});
  EXPECT_EQ(screen.name, "overlay:screen-changed");
  EXPECT_EQ(screen.payload, R"({"width":1280,"height":720})");

  const auto drop = file_drop_event(FileDrop{{"/v.mp4"}, 10.0, 20.5});
  EXPECT_EQ(drop.name, "overlay:file-drop");
  EXPECT_EQ(drop.payload, R"({"paths":["/v.mp4"],"x":10.0,"y":20.5})");

  EXPECT_EQ(passthrough_changed_event(true).payload, "true");
  EXPECT_EQ(passthrough_changed_event(false).payload, "false");
  EXPECT_EQ(passthrough_changed_event(false).name, "overlay:passthrough-changed");

  EXPECT_EQ(drag_hint_event(std::nullopt).payload, "null");
  // An empty text stays a JSON string, distinct from the null of an absent one.
  EXPECT_EQ(drag_hint_event(std::string()).payload, R"("")");
  EXPECT_EQ(drag_hint_event(std::string("say \"hi\"\\\nnext")).payload,
            R"("say \"hi\"\\\nnext")");
  EXPECT_EQ(drag_hint_event(std::nullopt).name, "overlay:drag-hint");
}

TEST(Events, PreparedPayloadIsCompactJson) {
  // ordered_json keeps insertion order, so `b` stays ahead of `a`; a plain json object would sort
  // its keys.
  nlohmann::ordered_json payload = {{"b", 1}, {"a", {1.5, nullptr}}};
  const auto prepared = prepare_event("custom:x", payload);
  ASSERT_TRUE(prepared.has_value());
  EXPECT_EQ(prepared->payload, R"({"b":1,"a":[1.5,null]})");
}

}  // namespace
}  // namespace vexa
