/*
 * Runs the thread that turns pointer samples into main-thread click-through tasks. Each round
 * sleeps, takes note of the epoch, waits while click-through is off, then samples and posts what
 * watch_sample answers. The press state stays local to the thread, while the flags and the epoch
 * are read from the shared Overlay.
 */
#include "cursor_watcher.h"

#include <optional>
#include <system_error>
#include <thread>

#include "passthrough.h"
#include "platform/event_loop.h"
#include "platform/x11/monotonic_sleep.h"
#include "platform/x11/pointer.h"
#include "platform/x11/x_threads.h"

namespace vexa {

void apply_passthrough_task(Overlay& overlay, ApplyMode mode) {
  const bool on = overlay.passthrough_enabled.load();
  switch (mode) {
    case ApplyMode::suspend_if_on:
      if (on) (void)apply_passthrough_to_surfaces(overlay, false);
      break;
    case ApplyMode::resume_if_on:
      if (on) (void)apply_passthrough_to_surfaces(overlay, true);
      break;
    case ApplyMode::current:
      (void)apply_passthrough_to_surfaces(overlay, on);
      break;
    case ApplyMode::suspend:
      (void)apply_passthrough_to_surfaces(overlay, false);
      break;
  }
}

namespace {

void post(const std::shared_ptr<Overlay>& overlay, ApplyMode mode) {
  // The captured shared_ptr keeps the overlay alive until the task has run.
  platform::post_main_thread_task([overlay, mode] { apply_passthrough_task(*overlay, mode); });
}

CursorSample take_sample(const Overlay& overlay, x11::XDisplay* display) {
  CursorSample sample;
  sample.now = WatchClock::now();
  sample.scale = overlay.overlay_scale.load();
  sample.drag_active = overlay.drag_active.load();
  if (!display) return sample;
  auto cursor = x11::cursor_state(*display);
  if (!cursor) return sample;
  // Pointer and button are stored before the window lookups, so a drag is still followed when the
  // overlay is not open or a lookup fails; in_zone then stays false.
  sample.cursor = x11::Point{cursor->x, cursor->y};
  sample.down = cursor->left_button_down;
  const Overlay::Opened* opened = overlay.opened();
  if (!opened) return sample;
  auto client = x11::screen_to_client(*display, opened->xid, *sample.cursor);
  auto geometry = x11::window_geometry(*display, opened->xid);
  if (!client || !geometry) return sample;
  sample.in_zone = in_close_hot_zone(geometry->width, client->x, client->y, sample.scale);
  return sample;
}

}  // namespace

void passthrough_cursor_watcher(std::shared_ptr<Overlay> overlay) {
  x11::init_x_threads();
  auto opened = x11::XDisplay::open();
  x11::XDisplay* display = opened ? &*opened : nullptr;
  WatchState state;
  for (;;) {
    x11::sleep_for(kWatchPeriod);
    note_epoch(state, overlay->passthrough_epoch.load());
    if (!overlay->passthrough_enabled.load()) {
      // dragging is still set here only when note_epoch saw no new count, since a new count clears
      // it.
      if (state.dragging) post(overlay, ApplyMode::suspend);
      // note_epoch has just stored the counter, so this is the value seen at the start of the
      // round. The loop keeps last_epoch current, so the next note_epoch reacts only to later
      // changes.
      const std::uint64_t before = state.last_epoch;
      do {
        x11::sleep_for(kWatchPeriod);
        state.last_epoch = overlay->passthrough_epoch.load();
      } while (!overlay->passthrough_enabled.load());
      resume_after_wait(state, state.last_epoch != before);
    }
    WatchOutcome outcome = watch_sample(state, take_sample(*overlay, display));
    // watch_sample has already counted the flag as cleared; left set, it would make the next
    // sample wish for interactive again.
    if (outcome.clear_drag_active) overlay->drag_active.exchange(false);
    for (ApplyMode mode : outcome.posts) post(overlay, mode);
  }
}

std::expected<void, std::string> start_passthrough_cursor_watcher(std::shared_ptr<Overlay> overlay) {
  try {
    std::thread(passthrough_cursor_watcher, std::move(overlay)).detach();
  } catch (const std::system_error& e) {
    return std::unexpected(std::string("cannot start the cursor watcher thread: ") + e.what());
  }
  return {};
}

}  // namespace vexa
