/*
 * Tests the decisions behind click-through without a window or a real pointer: the zone around the
 * close button, the distance that turns a press into a drag, and the watcher that asks for
 * changes. Pointer samples go through watch_sample(), which updates a WatchState and returns the
 * modes to post. State carries over between samples, so the order and timing of calls matter, and
 * most tests drain the first forced post before checking their own step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "overlay/cursor_decision.h"

namespace vexa {
namespace {

using namespace std::chrono_literals;

TEST(CloseHotZone, BoundsAtScaleOneAndTwo) {
  struct Point {
    double x, y;
    bool inside;
  };
  // At width 1920 the zone runs from 48 to 8 pixels left of the right edge and from 8 to 48 below
  // the top. All four edges belong to it, so 1872 and 1912 are inside while 1871 and 1913 are
  // outside.
  for (Point p : {Point{1872, 8, true},
                  {1912, 48, true},
                  {1890, 30, true},
                  {1871, 30, false},
                  {1913, 30, false},
                  {1890, 7, false},
                  {1890, 49, false}}) {
    EXPECT_EQ(in_close_hot_zone(1920, p.x, p.y, 1.0), p.inside) << p.x << "," << p.y;
  }
  // Physical 3744..3824 by 16..96 at scale 2.
  for (Point p : {Point{3744, 16, true},
                  {3824, 96, true},
                  {3743, 50, false},
                  {3825, 50, false},
                  {3800, 15, false},
                  {3800, 97, false}}) {
    EXPECT_EQ(in_close_hot_zone(3840, p.x, p.y, 2.0), p.inside) << p.x << "," << p.y;
  }
  // Comparisons with NaN are false, so a position that is not a number has to count as outside.
  EXPECT_FALSE(in_close_hot_zone(1920, std::nan(""), 30, 1.0));
}

TEST(DragThreshold, EightLogicalPixelsInPhysicalPixels) {
  EXPECT_EQ(drag_threshold(1.0), 8);
  EXPECT_EQ(drag_threshold(1.25), 10);
  EXPECT_EQ(drag_threshold(1.5), 12);
  EXPECT_EQ(drag_threshold(1.0625), 9);  // 8.5 rounds away from zero
  EXPECT_EQ(drag_threshold(0.0), 0);     // floored at 0.01: 0.08 rounds to 0
  // The product is far beyond an int, and converting it directly would be undefined, so the result
  // stops at the largest int.
  EXPECT_EQ(drag_threshold(1e300), 2147483647);
}

// Feeds samples to one watcher state and counts the posts.
struct Watcher {
  WatchState state;
  WatchClock::time_point now = WatchClock::time_point{} + 1h;
  // Plays the caller's file-drag flag: it goes into each sample and is lowered when the outcome
  // asks for it.
  bool drag_active = false;
  std::vector<ApplyMode> posts;
  int drag_clears = 0;

  void sample(int x, int y, bool down, bool in_zone = false, double scale = 1.0) {
    // Samples are 16 ms apart, so a few of them stay well within the 1500 ms hold unless a test
    // moves the clock itself.
    now += 16ms;
    CursorSample s;
    s.in_zone = in_zone;
    s.down = down;
    s.cursor = x11::Point{x, y};
    s.now = now;
    s.scale = scale;
    s.drag_active = drag_active;
    WatchOutcome out = watch_sample(state, s);
    if (out.clear_drag_active) {
      drag_active = false;
      ++drag_clears;
    }
    posts.insert(posts.end(), out.posts.begin(), out.posts.end());
  }
  // Hands over the posts and empties the list, so the next check sees just what came after it.
  std::vector<ApplyMode> take() { return std::exchange(posts, {}); }
};

using enum ApplyMode;

TEST(CursorWatch, PostsOnlyWhenTheWishChanges) {
  Watcher w;
  w.sample(100, 100, false);
  EXPECT_EQ(w.take(), std::vector<ApplyMode>{resume_if_on});  // first sample is forced
  w.sample(120, 100, false);
  EXPECT_TRUE(w.take().empty());
  w.sample(1890, 30, false, true);
  EXPECT_EQ(w.take(), std::vector<ApplyMode>{suspend_if_on});
  // Still inside the zone, so the wish is unchanged and nothing is posted again.
  w.sample(1891, 31, false, true);
  EXPECT_TRUE(w.take().empty());
  w.sample(100, 100, false);
  EXPECT_EQ(w.take(), std::vector<ApplyMode>{resume_if_on});
}

TEST(CursorWatch, SevenPixelsIsAClickEightIsADrag) {
  for (int moved : {7, 8}) {
    SCOPED_TRACE(moved);
    Watcher w;
    w.sample(500, 500, false);
    w.take();
    w.sample(500, 500, true);
    w.sample(500 + moved, 500, true);
    // A repeated sample at the same place shows that a drag posts its suspend once, not on every
    // sample.
    w.sample(500 + moved, 500, true);
    const auto while_down = w.take();
    w.sample(500 + moved, 500, false);
    const auto on_release = w.take();
    if (moved == 7) {
      EXPECT_TRUE(while_down.empty());
      // A click leaves the overlay as it was: the wish never changed, so the release has nothing
      // to apply.
      EXPECT_TRUE(on_release.empty());
      EXPECT_EQ(w.drag_clears, 0);
    } else {
      EXPECT_EQ(while_down, std::vector<ApplyMode>{suspend_if_on});
      // The release applies the current state, ends the drag and, outside the
      // zone, wishes click-through again at the same sample.
      EXPECT_EQ(on_release, (std::vector<ApplyMode>{current, resume_if_on}));
      EXPECT_EQ(w.drag_clears, 1);
    }
  }
}

TEST(CursorWatch, ThresholdFollowsTheScale) {
  Watcher w;
  w.sample(0, 0, false, false, 1.5);
  w.take();
  w.sample(0, 0, true, false, 1.5);
  // Distance is the sum of both axes: 6 + 5 = 11 stays under the threshold of 12 at scale 1.5, and
  // 6 + 6 = 12 reaches it. A straight-line distance would be about 8.5 and would not.
  w.sample(6, 5, true, false, 1.5);  // 11 px < 12
  EXPECT_TRUE(w.take().empty());
  w.sample(6, 6, true, false, 1.5);  // 12 px
  EXPECT_EQ(w.take(), std::vector<ApplyMode>{suspend_if_on});
}

TEST(CursorWatch, SecondPressWithinTheHoldMeasuresFromTheFirstPoint) {
  Watcher w;
  w.sample(300, 300, false);
  w.sample(300, 300, true);
  w.sample(300, 300, false);  // a click; the 1500 ms hold starts
  w.take();
  w.sample(310, 300, true);  // first sample of the second press, 10 px away
  // The old press point at 300 is still held, so 310 is already 10 pixels away and passes the
  // threshold of 8 on the first sample.
  EXPECT_EQ(w.take(), std::vector<ApplyMode>{suspend_if_on});

  Watcher late;
  late.sample(300, 300, false);
  late.sample(300, 300, true);
  late.sample(300, 300, false);
  late.now += 1600ms;
  late.sample(300, 300, false);  // the hold has passed: the press is forgotten
  late.take();
  // With the old point gone, this sample sets a new one at 310. The distance is 0 and the press
  // starts as a plain click.
  late.sample(310, 300, true);
  EXPECT_TRUE(late.take().empty());
}

TEST(CursorWatch, PressInsideTheZoneIsMeasuredFromTheFirstSampleOutside) {
  Watcher w;
  w.sample(1890, 30, false, true);
  w.take();
  // The button goes down while the zone already keeps the overlay interactive, so this press
  // changes no wish.
  w.sample(1890, 30, true, true);
  w.sample(1860, 30, true);  // left the zone with the button down: press point stored
  EXPECT_EQ(w.take(), std::vector<ApplyMode>{resume_if_on});
  w.sample(1853, 30, true);  // 7 px from there
  EXPECT_TRUE(w.take().empty());
  // 1860 - 1852 = 8, measured from where the pointer left the zone and not from the press at 1890.
  w.sample(1852, 30, true);
  EXPECT_EQ(w.take(), std::vector<ApplyMode>{suspend_if_on});
}

TEST(CursorWatch, FileDragKeepsTheOverlayInteractive) {
  Watcher w;
  w.sample(10, 10, false);
  w.take();
  w.drag_active = true;
  // The button is up and the pointer outside the zone, so the file-drag flag alone causes the
  // suspend.
  w.sample(10, 10, false);
  EXPECT_EQ(w.take(), std::vector<ApplyMode>{suspend_if_on});
  w.drag_active = false;
  w.sample(10, 10, false);
  EXPECT_EQ(w.take(), std::vector<ApplyMode>{resume_if_on});
}

TEST(CursorWatch, CounterChangeForcesTheNextPost) {
  Watcher w;
  w.sample(10, 10, false);
  w.take();
  // The wish is the same as before, so without the new counter value the next sample would post
  // nothing. Noting the same value again forces nothing.
  note_epoch(w.state, 1);
  w.sample(10, 10, false);
  EXPECT_EQ(w.take(), std::vector<ApplyMode>{resume_if_on});
  note_epoch(w.state, 1);
  w.sample(10, 10, false);
  EXPECT_TRUE(w.take().empty());

  // Back from movie mode: a moved counter forces the post; an unmoved one
  // counts the overlay as interactive already, so click-through is wished.
  resume_after_wait(w.state, false);
  w.sample(10, 10, false);
  EXPECT_EQ(w.take(), std::vector<ApplyMode>{resume_if_on});
  resume_after_wait(w.state, true);
  w.sample(10, 10, false);
  EXPECT_EQ(w.take(), std::vector<ApplyMode>{resume_if_on});
}

TEST(CursorWatch, UnreadablePointerCountsAsOutsideAndKeepsTheButton) {
  Watcher w;
  w.sample(1890, 30, false, true);
  w.take();
  // No cursor is set, which marks the position as unreadable. Watcher::sample() always fills one
  // in, so this sample is built by hand and passed straight to watch_sample().
  CursorSample blind;
  blind.now = w.now + 16ms;
  blind.in_zone = true;  // ignored without a position
  WatchOutcome out = watch_sample(w.state, blind);
  // The sample before was inside the zone, so a resume shows that the in_zone flag was not
  // believed here; otherwise the wish would be unchanged and nothing posted.
  EXPECT_EQ(out.posts, std::vector<ApplyMode>{resume_if_on});
}

}  // namespace
}  // namespace vexa
