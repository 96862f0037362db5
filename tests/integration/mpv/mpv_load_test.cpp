/*
 * Gives load_first_accepted lists of candidate paths on a headless player and checks which file
 * loads, or what error text comes back when none is accepted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_player.h"
#include "mpv/mpv_load.h"

namespace vexa {
namespace {

using namespace std::string_literals;

TEST(MpvLoad, TheFirstCandidateLibmpvAcceptsIsLoaded) {
  MpvPlayer player = headless_player();
  const std::string file = fixture("video_audio.mp4");
  ASSERT_TRUE(load_first_accepted(player, {"no\0file"s, file}));
  // Other events may come before the loaded one and are passed over; 30 seconds without an event
  // yields MPV_EVENT_NONE, which fails the test instead of hanging it.
  for (;;) {
    mpv_event* event = mpv_wait_event(player.handle(), 30.0);
    ASSERT_NE(event->event_id, MPV_EVENT_NONE) << "no answer from libmpv";
    if (event->event_id == MPV_EVENT_FILE_LOADED) break;
  }
  EXPECT_EQ(mpv_get_string(player, "path").value_or(""), file);
}

TEST(MpvLoad, EveryRefusalIsNamedWhenNoCandidateIsAccepted) {
  MpvPlayer player = headless_player();
  auto refused = load_first_accepted(player, {"a\0b"s, "c\0"s});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "a\0b -> Null; c\0 -> Null"s);
  EXPECT_EQ(mpv_get_flag(player, "idle-active"), true);

  auto none = load_first_accepted(player, {});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "");
}

}  // namespace
}  // namespace vexa
