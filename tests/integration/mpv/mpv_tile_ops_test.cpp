/*
 * Applies each tile operation to a headless libmpv and reads the properties back, so the
 * expectations cover both the values computed and what libmpv keeps of them. The table-driven
 * tests reuse one player for all their cases, so a case must overwrite or reset whatever the one
 * before it left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "headless_player.h"
#include "mpv/mpv_tile_ops.h"

namespace vexa {
namespace {

TEST(MpvTileOps, ViewTransformReadsBack) {
  struct Case {
    double rotation;
    int zoom_percent;
    double pan_x, pan_y;
    std::int64_t rotate;
    double zoom;
  };
  // Rotation is rounded to whole degrees and wrapped into 0 to 359: 450 becomes 90, -90 becomes
  // 270, and 359.5 rounds to 360 and so to 0. NaN and infinity give 0. Zoom is the base-2
  // logarithm of the percentage over 100, so 200 gives 1 and 50 gives -1; 0 and -30 are raised to
  // 1 percent first, since they have no logarithm.
  const Case cases[] = {
      {450, 150, 0.25, -0.5, 90, std::log2(1.5)},   {-90, 100, 0.1, 0.0, 270, 0.0},
      {359.5, 200, -0.125, 1e-7, 0, 1.0},           {359.6, 50, 0, 0, 0, -1.0},
      {-0.2, 0, 0, 0, 0, std::log2(0.01)},          {44.5, -30, 0, 0, 45, std::log2(0.01)},
      {std::nan(""), 500, 0, 0, 0, std::log2(5.0)}, {INFINITY, 20, 0, 0, 0, std::log2(0.2)},
  };
  MpvPlayer player = headless_player();
  for (const Case& c : cases) {
    ASSERT_TRUE(apply_view_transform(player, c.rotation, c.zoom_percent, c.pan_x, c.pan_y)) << c.rotation;
    EXPECT_EQ(mpv_get_int64(player, "video-rotate"), c.rotate) << c.rotation;
    // libmpv keeps zoom and pan as floats.
    EXPECT_FLOAT_EQ(*mpv_get_double(player, "video-zoom"), c.zoom) << c.zoom_percent;
    EXPECT_FLOAT_EQ(*mpv_get_double(player, "video-pan-x"), c.pan_x);
    EXPECT_FLOAT_EQ(*mpv_get_double(player, "video-pan-y"), c.pan_y);
  }
}

// "no" for an unset loop point, else the point.
std::optional<double> loop_point(MpvPlayer& player, const char* name) {
  // The text is checked first, so the number is read and dereferenced only for a point that is
  // set.
  if (mpv_get_string(player, name) == "no") return std::nullopt;
  return *mpv_get_double(player, name);
}

TEST(MpvTileOps, AbLoopWritesPerCase) {
  struct Case {
    bool enabled;
    std::optional<double> a, b;
    std::optional<double> read_a, read_b;
    const char* count;  // "5" means left alone
  };
  const std::optional<double> none;
  // Disabled clears both points even when they are given. Enabled writes each point as given and
  // clears a missing one, but the count becomes "inf" only when both are there and b lies after a:
  // 10 to 20 loops, while 10 to 10 and 10 to 4 leave it at "5".
  const Case cases[] = {
      {false, 10.0, 20.0, none, none, "5"},  {true, none, 20.0, none, 20.0, "5"}, {true, none, none, none, none, "5"},
      {true, 10.0, 20.0, 10.0, 20.0, "inf"}, {true, 10.0, 10.0, 10.0, 10.0, "5"}, {true, 10.0, 4.0, 10.0, 4.0, "5"},
      {true, 10.0, none, 10.0, none, "5"},
  };
  MpvPlayer player = headless_player();
  for (const Case& c : cases) {
    // These starting values differ from every expected result except the untouched count, so a
    // point that reads as unset was really cleared and not just never written.
    ASSERT_TRUE(mpv_set_double(player, "ab-loop-a", 99.0));
    ASSERT_TRUE(mpv_set_double(player, "ab-loop-b", 99.0));
    ASSERT_TRUE(mpv_set_string(player, "ab-loop-count", "5"));
    ASSERT_TRUE(apply_ab_loop(player, c.enabled, c.a, c.b));
    EXPECT_EQ(loop_point(player, "ab-loop-a"), c.read_a);
    EXPECT_EQ(loop_point(player, "ab-loop-b"), c.read_b);
    EXPECT_EQ(mpv_get_string(player, "ab-loop-count"), c.count);
  }
}

TEST(MpvTileOps, OsdStyleReadsBack) {
  MpvPlayer player = headless_player();
  auto applied = apply_tile_osd_style(player);
  ASSERT_TRUE(applied) << applied.error().message;
  EXPECT_EQ(mpv_get_int64(player, "osd-level"), 1);
  EXPECT_EQ(mpv_get_string(player, "osd-on-seek"), "bar");
  EXPECT_EQ(mpv_get_int64(player, "osd-duration"), 700);
  EXPECT_EQ(mpv_get_int64(player, "osd-font-size"), 10);
  // libmpv keeps these as floats.
  EXPECT_FLOAT_EQ(*mpv_get_double(player, "osd-bar-w"), 36.0);
  EXPECT_FLOAT_EQ(*mpv_get_double(player, "osd-bar-h"), 0.42);
  EXPECT_FLOAT_EQ(*mpv_get_double(player, "osd-bar-align-x"), 0.0);
  EXPECT_FLOAT_EQ(*mpv_get_double(player, "osd-bar-align-y"), 0.86);
  // Colours read back as #AARRGGBB.
  EXPECT_EQ(mpv_get_string(player, "osd-color"), "#FFFF1493");
  EXPECT_EQ(mpv_get_string(player, "osd-back-color"), "#80FF69B4");
  // A libmpv that has the newer properties gets them; an older one lacks them.
  if (auto border = mpv_get_double(player, "osd-bar-border-size")) {
    EXPECT_FLOAT_EQ(*border, 0.0);
  }
  // The two properties expect different colours, so the check has to follow whichever one this
  // libmpv has.
  if (auto outline = mpv_get_string(player, "osd-outline-color")) {
    EXPECT_EQ(*outline, "#FFC71585");
  } else {
    EXPECT_EQ(mpv_get_string(player, "osd-border-color"), "#CCFF85C1");
  }
}

TEST(MpvTileOps, StopAndDetachLeavesPausedAndWindowless) {
  MpvPlayer player = headless_player();
  // A file is loaded first, so that the first call has playback to stop.
  ASSERT_TRUE(load_and_wait(player, fixture("video_audio.mp4")));
  stop_and_detach(player);
  EXPECT_EQ(mpv_get_flag(player, "pause"), true);
  EXPECT_EQ(mpv_get_int64(player, "wid"), 0);
  stop_and_detach(player);  // again, on an idle player: nothing to report
}

}  // namespace
}  // namespace vexa
