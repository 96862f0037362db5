/*
 * Judges pointer samples for the cursor watcher and says which click-through tasks to post.
 * watch_sample carries the press, the drag and the last posted wish from one sample to the next in
 * WatchState. note_epoch and resume_after_wait reset that memory, so they must run before the
 * sample they are to affect.
 */
#include "cursor_decision.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vexa {

bool in_close_hot_zone(double client_width, double x, double y, double scale) {
  const double s = std::max(scale, 0.01);
  const double w = client_width / s;
  const double cx = x / s;
  const double cy = y / s;
  return w - 12 - 32 - 4 <= cx && 8 <= cy && cx <= w - 12 + 4 && cy <= 48;
}

std::int32_t drag_threshold(double scale) {
  const double px = std::round(std::max(scale, 0.01) * 8);
  // std::max hands back its first argument when that is NaN, so a NaN scale gets past the floor
  // and is caught here, before the cast.
  if (std::isnan(px)) return 0;
  return static_cast<std::int32_t>(
      std::clamp<double>(px, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

namespace {

void forget_press(WatchState& state) {
  state.release_deadline.reset();
  state.pressed = false;
  state.was_down = false;
  state.dragging = false;
}

std::int64_t distance(x11::Point a, x11::Point b) {
  // The sum of both axis distances, not the straight line: a move by 3 and 5 px gives 8, which
  // reaches the threshold at scale 1.
  return std::llabs(static_cast<std::int64_t>(a.x) - b.x) + std::llabs(static_cast<std::int64_t>(a.y) - b.y);
}

}  // namespace

void note_epoch(WatchState& state, std::uint64_t epoch) {
  if (epoch == state.last_epoch) return;
  state.last_posted.reset();
  forget_press(state);
  state.last_epoch = epoch;
}

void resume_after_wait(WatchState& state, bool epoch_moved) {
  if (epoch_moved)
    state.last_posted.reset();
  else
    state.last_posted = Wish::interactive;
  forget_press(state);
}

WatchOutcome watch_sample(WatchState& state, const CursorSample& sample) {
  WatchOutcome out;
  bool drag_active = sample.drag_active;
  // An unreadable pointer leaves the button as it was.
  const bool down = sample.cursor ? sample.down : state.was_down;
  const bool in_zone = sample.cursor && sample.in_zone;
  if (down) {
    if (sample.cursor) {
      state.release_deadline.reset();
      // A press inside the zone is not recorded; if it moves out while held, the first point
      // sampled outside becomes press_point. Once dragging is set, moving over the close button
      // does not end it.
      if (!in_zone && !state.dragging) {
        if (state.pressed) {
          state.dragging = distance(*sample.cursor, state.press_point) >= drag_threshold(sample.scale);
        } else {
          state.press_point = *sample.cursor;
          state.dragging = false;
        }
        state.pressed = true;
      }
    } else {
      state.release_deadline.reset();
    }
  } else {
    bool within = false;
    if (state.was_down) {
      state.release_deadline = sample.now + kReleaseHold;
      within = true;
    } else if (state.release_deadline) {
      within = sample.now < *state.release_deadline;
    }
    // Clearing last_posted makes the wish go out again after current: for a release outside the
    // zone the posts are current, then resume_if_on.
    if (state.dragging) {
      out.posts.push_back(ApplyMode::current);
      out.clear_drag_active = true;
      drag_active = false;
      state.last_posted.reset();
    }
    if (!within) state.pressed = state.pressed && drag_active;
    state.dragging = false;
  }
  state.was_down = down;
  const Wish want = (!in_zone && !state.dragging && !drag_active) ? Wish::click_through : Wish::interactive;
  if (!state.last_posted || *state.last_posted != want) {
    state.last_posted = want;
    out.posts.push_back(want == Wish::interactive ? ApplyMode::suspend_if_on : ApplyMode::resume_if_on);
  }
  return out;
}

}  // namespace vexa
