#pragma once
// The cursor watcher's decision, sample by sample, kept free of X and of the
// process-wide state so that it can be reasoned about (and tested) on its own.
// With click-through on the overlay must be interactive while the cursor is over
// the close button (grown by 4 px), while a left-button drag that began
// outside it is under way, and while a file drag is over the overlay.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/x11/pointer.h"

namespace vexa {

using WatchClock = std::chrono::steady_clock;

inline constexpr std::chrono::milliseconds kWatchPeriod{16};
inline constexpr std::chrono::milliseconds kReleaseHold{1500};

// The main-thread task modes the watcher posts.
enum class ApplyMode {
  suspend_if_on,  // the wish became interactive
  resume_if_on,   // the wish became click-through
  current,        // a button drag ended: apply the current state
  suspend,        // click-through was found off while dragging
};

enum class Wish { interactive, click_through };

struct WatchState {
  std::uint64_t last_epoch = 0;
  std::optional<Wish> last_posted;  // none forces the next post
  bool pressed = false;
  x11::Point press_point;  // screen, physical px
  bool was_down = false;
  bool dragging = false;
  std::optional<WatchClock::time_point> release_deadline;
};

// One sample of the pointer, taken while click-through is on.
struct CursorSample {
  bool in_zone = false;              // inside the close-button zone
  bool down = false;                 // left button
  std::optional<x11::Point> cursor;  // screen, physical px; none when unreadable
  WatchClock::time_point now;
  double scale = 1.0;  // overlay_scale as stored
  bool drag_active = false;
};

struct WatchOutcome {
  std::vector<ApplyMode> posts;    // in posting order
  bool clear_drag_active = false;  // a button drag ended
};

// The close-button zone in client coordinates (physical px) of a client area
// `client_width` px wide: W - 48 <= x <= W - 8 and 8 <= y <= 48 in logical px
// (scale floored at 0.01), bounds included; NaN gives false.
bool in_close_hot_zone(double client_width, double x, double y, double scale);

// 8 logical px in physical px: round(max(scale, 0.01) * 8), halves away from
// zero, saturated to the 32-bit range.
std::int32_t drag_threshold(double scale);

// A change of the click-through counter (a switch, or a tile removed) forgets
// the press state and forces the next post.
void note_epoch(WatchState& state, std::uint64_t epoch);

// After waiting while click-through was off: the press state is forgotten;
// the next wish is posted unless the counter stayed where it was, in which
// case the overlay counts as interactive already.
void resume_after_wait(WatchState& state, bool epoch_moved);

// One sample with click-through on: follows the button, and answers the
// tasks to post (only when the wish changes or a post is forced) and whether
// drag_active is to be cleared.
WatchOutcome watch_sample(WatchState& state, const CursorSample& sample);

}  // namespace vexa
