/*
 * Pins the name and the exact JSON payload text of the events built for the page. Each builder
 * takes a plain record or value and returns both parts, which are compared as strings, so key
 * order and number form count too.
 */
#include "ipc/event_messages.h"

#include <gtest/gtest.h>

#include <limits>

namespace vexa {
namespace {

TEST(Events, CarryTheirPayloads) {
  // JSON has no NaN, so an unknown duration must arrive as null while the other numbers keep their
  // values.
  const auto status = tile_status_event(TileStatus{"id1", 2.0, std::numeric_limits<double>::quiet_NaN(), true});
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
  // No hint is null and an empty hint is "", so the page can tell the two apart.
  EXPECT_EQ(drag_hint_event(std::string()).payload, R"("")");
  EXPECT_EQ(drag_hint_event(std::string("say \"hi\"\\\nnext")).payload, R"("say \"hi\"\\\nnext")");
  EXPECT_EQ(drag_hint_event(std::nullopt).name, "overlay:drag-hint");
}

}  // namespace
}  // namespace vexa
