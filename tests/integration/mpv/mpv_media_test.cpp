/*
 * Checks what a headless player reports about real fixtures: whether there is video, how long the
 * file is, whether it plays, and where a seek lands. Each test builds its own player and loads a
 * file before asking. The queued reads must give the same answers as the direct calls, so both
 * ways are compared on one paused player.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "headless_player.h"
#include "mpv/mpv_queued_reads.h"
#include "mpv/mpv_tile_ops.h"

namespace vexa {
namespace {

TEST(MpvMedia, VideoAndDurationOfEachFixture) {
  struct Case {
    const char* name;
    bool loads;
    bool video;
    double duration;
  };
  const Case cases[] = {
      {"video_audio.mp4", true, true, 10.0},
      {"video_only.mkv", true, true, 10.0},
      {"audio_only.mp3", true, false, 10.0},
      {"\xE3\x82\xB9\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB9 \xE5\x85\xA5\xE3\x82\x8A \xC3\xA9.mp4", true, true, 10.0},
      {"truncated.mp4", false, false, 0.0},
      {"empty.mp4", false, false, 0.0},
      {"does-not-exist.mp4", false, false, 0.0},
  };
  for (const Case& c : cases) {
    // A new player per case keeps the previous file's video and duration out of the checks; a file
    // that fails to load must leave both at their starting values.
    MpvPlayer player = headless_player();
    EXPECT_FALSE(has_video(player));
    EXPECT_EQ(media_duration(player), 0.0);
    EXPECT_EQ(load_and_wait(player, fixture(c.name)), c.loads) << c.name;
    EXPECT_EQ(has_video(player), c.video) << c.name;
    EXPECT_NEAR(media_duration(player), c.duration, 0.1) << c.name;
  }
}

TEST(MpvMedia, PlayingFollowsPause) {
  MpvPlayer player = headless_player();
  ASSERT_TRUE(load_and_wait(player, fixture("video_audio.mp4")));
  EXPECT_TRUE(is_playing(player));
  ASSERT_TRUE(mpv_set_flag(player, "pause", true));
  EXPECT_FALSE(is_playing(player));
}

TEST(MpvMedia, QueuedReadsAnswerInTheTypeAskedFor) {
  MpvPlayer player = headless_player();
  ASSERT_TRUE(mpv_set_flag(player, "pause", true));
  ASSERT_TRUE(load_and_wait(player, fixture("video_audio.mp4")));
  const MpvQueuedRead asked[] = {
      {"pause", MpvReadAs::Flag},
      {"duration", MpvReadAs::Double},
      {"no-such-property", MpvReadAs::Double},
      {"pause", MpvReadAs::Double},  // a flag is no number
  };
  // The answers of another batch come first, and are not this one's.
  const MpvQueuedRead failing[] = {{"no-such-property", MpvReadAs::Flag}};
  MpvQueuedReads other(player, 6, failing);
  MpvQueuedReads reads(player, 7, asked);
  ASSERT_TRUE(reads.collect(player, std::chrono::steady_clock::now() + std::chrono::minutes(2)));
  EXPECT_EQ(reads.flag(0), true);
  EXPECT_EQ(reads.number(0), std::nullopt);
  ASSERT_TRUE(reads.number(1));
  EXPECT_NEAR(*reads.number(1), 10.0, 0.1);
  EXPECT_EQ(reads.number(2), std::nullopt);
  EXPECT_EQ(reads.number(3), std::nullopt);
  // The queued answers, turned into a playing state and a duration, must agree with what the
  // direct reads say about the same player.
  EXPECT_EQ(playing_from(reads.flag(0), std::nullopt), is_playing(player));
  EXPECT_EQ(duration_from(reads.number(1), std::nullopt), media_duration(player));
}

TEST(MpvMedia, SeekIsClampedIntoTheFile) {
  struct Case {
    double seconds;
    double low, high;  // where time-pos may land (frame steps, end of file)
  };
  // The order matters because the cases share one player: -0.0 follows 4.0 and NaN follows 120.0,
  // so both have to move the position back to 0 rather than find it there. 120.0 lies past the
  // 10-second file and may land anywhere from 9.0 to its end.
  const Case cases[] = {
      {-5.0, 0.0, 0.0}, {4.0, 3.95, 4.05}, {-0.0, 0.0, 0.0}, {120.0, 9.0, 10.0}, {std::nan(""), 0.0, 0.0},
  };
  MpvPlayer player = headless_player();
  ASSERT_TRUE(mpv_set_flag(player, "pause", true));
  ASSERT_TRUE(load_and_wait(player, fixture("video_only.mkv")));
  for (const Case& c : cases) {
    ASSERT_TRUE(seek_absolute(player, c.seconds)) << c.seconds;
    // The seek completes after the command returns, so time-pos read without this wait could still
    // be the old position.
    wait_for_playback_restart(player);
    double pos = *mpv_get_double(player, "time-pos");
    EXPECT_GE(pos, c.low) << c.seconds;
    EXPECT_LE(pos, c.high) << c.seconds;
  }
}

}  // namespace
}  // namespace vexa
