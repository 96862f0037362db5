#include "cursor_watcher.h"

#include <optional>
#include <system_error>
#include <thread>

#include "overlay_state.h"
#include "passthrough.h"
#include "passthrough_state.h"
#include "platform/event_loop.h"
#include "platform/x11/monotonic_sleep.h"
#include "platform/x11/pointer.h"
#include "platform/x_threads.h"

namespace vexa {

void apply_passthrough_task(ApplyMode mode) {
  const bool on = passthrough_enabled.load();
  switch (mode) {
    case ApplyMode::suspend_if_on:
      if (on) (void)apply_passthrough_to_surfaces(false);
      break;
    case ApplyMode::resume_if_on:
      if (on) (void)apply_passthrough_to_surfaces(true);
      break;
    case ApplyMode::current:
      (void)apply_passthrough_to_surfaces(on);
      break;
    case ApplyMode::suspend:
      (void)apply_passthrough_to_surfaces(false);
      break;
  }
}

namespace {

void post(ApplyMode mode) {
  if (!input_app_handle.get()) return;
  platform::post_main_thread_task([mode] { apply_passthrough_task(mode); });
}

CursorSample take_sample(x11::XDisplay* display) {
  CursorSample sample;
  sample.now = WatchClock::now();
  sample.scale = load_overlay_scale();
  sample.drag_active = drag_active.load();
  if (!display) return sample;
  auto cursor = x11::cursor_state(*display);
  if (!cursor) return sample;
  sample.cursor = x11::Point{cursor->x, cursor->y};
  sample.down = cursor->left_button_down;
  std::optional<x11::WindowId> overlay;
  if (const auto* window = main_window_slot.get()) overlay = (*window)->native_handle();
  if (!overlay) return sample;
  auto client = x11::screen_to_client(*display, *overlay, *sample.cursor);
  auto geometry = x11::window_geometry(*display, *overlay);
  if (!client || !geometry) return sample;
  sample.in_zone = in_close_hot_zone(geometry->width, client->x, client->y, sample.scale);
  return sample;
}

}  // namespace

void passthrough_cursor_watcher() {
  platform::init_x_threads();
  auto opened = x11::XDisplay::open();
  x11::XDisplay* display = opened ? &*opened : nullptr;
  WatchState state;
  for (;;) {
    x11::sleep_for(kWatchPeriod);
    note_epoch(state, passthrough_epoch.load());
    if (!passthrough_enabled.load()) {
      if (state.dragging) post(ApplyMode::suspend);
      const std::uint64_t before = state.last_epoch;
      do {
        x11::sleep_for(kWatchPeriod);
        state.last_epoch = passthrough_epoch.load();
      } while (!passthrough_enabled.load());
      resume_after_wait(state, state.last_epoch != before);
    }
    WatchOutcome outcome = watch_sample(state, take_sample(display));
    if (outcome.clear_drag_active) drag_active.exchange(false);
    for (ApplyMode mode : outcome.posts) post(mode);
  }
}

std::expected<void, std::string> start_passthrough_cursor_watcher() {
  try {
    std::thread(passthrough_cursor_watcher).detach();
  } catch (const std::system_error& e) {
    return std::unexpected(std::string("cannot start the cursor watcher thread: ") + e.what());
  }
  return {};
}

}  // namespace vexa
