/*
 * Turns a plain window into the open overlay. run_overlay_setup_task drives it:
 * open_overlay_window strips and sizes the window, adopts it into the overlay, then starts the
 * input threads and the status poller, and only after that is the window shown and focused. The
 * first step that fails ends the sequence, and its error becomes the task's answer. Adoption has
 * to come before the threads and the poller, which work on the opened overlay.
 */
#include "overlay_open.h"

#include <system_error>
#include <thread>
#include <utility>

#include "cursor_watcher.h"
#include "overlay_window.h"
#include "hot_keys.h"
#include "keyboard_hook.h"
#include "layering.h"
#include "file_drop.h"
#include "overlay_listeners.h"
#include "platform/overlay_compositing.h"
#include "platform/x11/x_threads.h"
#include "tile/tile_status.h"
#include "window_icon.h"

namespace vexa {
namespace {

using Result = std::expected<void, std::string>;

// The toplevel's X window, which parents the tiles' surfaces.
std::expected<x11::WindowId, std::string> overlay_xid(const platform::Window& window) {
  auto handle = window.native_handle();
  if (!handle) return std::unexpected(handle.error());
  // Zero names no X window, so it could not parent the tiles' surfaces.
  if (*handle == 0) return std::unexpected(std::string("invalid window handle"));
  return static_cast<x11::WindowId>(*handle);
}

Result strip_chrome(platform::Window& window) {
  if (auto done = window.set_decorations(false); !done) return done;
  if (auto done = window.set_fullscreen(false); !done) return done;
  if (auto done = window.set_always_on_top(false); !done) return done;
  if (auto done = window.set_ignore_cursor_events(false); !done) return done;
  return window.set_shadow(false);
}

// Size first, then the top-left corner, both in unrounded logical pixels.
Result fit_to_monitor(platform::Window& window) {
  auto monitor = window.current_monitor();
  if (!monitor) return std::unexpected(monitor.error());
  // With no monitor to fit, the window keeps its size and place, and this counts as success.
  if (!*monitor) return {};
  const platform::Monitor& m = **monitor;
  const double s = m.scale_factor;
  // A 3840 by 2160 monitor at scale 2 whose corner is at 3840, 0 gives a size of 1920 by 1080 and
  // a position of 1920, 0.
  if (auto done = window.set_size(m.width / s, m.height / s); !done) return done;
  return window.set_position(m.x / s, m.y / s);
}

Result start_tile_progress_poller(const std::shared_ptr<Overlay>& overlay) {
  // One mpv:time-pos per status.
  TileStatusSink sink = [overlay](const TileStatus& status) { overlay->events().tile_status(status); };
  try {
    // The poller gets the tile manager as it is now, so the overlay must have been adopted. The
    // thread holds its own shares of the manager and, through the sink, of the overlay.
    std::thread(tile_progress_poller, std::move(sink), overlay->tiles()).detach();
  } catch (const std::system_error& error) {
    return std::unexpected(std::string("tile status poller: ") + error.what());
  }
  return {};
}

}  // namespace

std::expected<void, std::string> open_overlay_window(const std::shared_ptr<Overlay>& overlay, const platform::App& app,
                                                     platform::Window& window) {
  if (auto done = strip_chrome(window); !done) return done;
  if (auto done = fit_to_monitor(window); !done) return done;
  if (auto done = config::set_embedded_window_icon(window); !done) return done;
  register_overlay_drag_drop(overlay, window);
  register_overlay_layout_listener(window);

  auto xid = overlay_xid(window);
  if (!xid) return std::unexpected(xid.error());
  auto monitor = window.current_monitor();
  if (!monitor) return std::unexpected(monitor.error());
  const ScreenSize screen = logical_screen_size(*monitor);
  auto reported_scale = window.scale_factor();
  // A failed scale query does not stop the opening; the tiles then start at scale 1.0.
  const double scale = reported_scale ? floor_scale(*reported_scale) : 1.0;

  // The first opening stays the one commands find.
  overlay->adopt(std::make_shared<FrameworkOverlayWindow>(window), *xid, scale,
                 ScreenRect{0, 0, screen.width, screen.height}, app);
  // Stores the scale as reported, whereas the tile manager was given the floored one. A failed
  // query leaves the value as it was.
  if (auto reported = window.scale_factor()) overlay->overlay_scale.exchange(*reported);
  register_overlay_scale_store(overlay, window);
  // The one look at what the window holds: from here on the program stacks
  // and switches only the surfaces it made.
  if (x11::XDisplay* display = x11::thread_x_display()) remove_stray_surfaces(*display, *xid, known_surfaces(*overlay));

  if (auto started = start_hotkey_thread(overlay); !started) return started;
  if (auto started = start_passthrough_cursor_watcher(overlay); !started) return started;
  if (auto started = start_keyboard_hook_thread(overlay); !started) return started;
  // Its handler does nothing without a tile manager, which exists by now.
  register_overlay_screen_change(overlay, window);
  return start_tile_progress_poller(overlay);
}

void run_overlay_setup_task(OverlaySetupTask task) {
  SetupAnswer outcome = open_overlay_window(task.overlay, task.app, task.window);
  // Compositing is arranged while the window has not yet been shown by this task.
  if (outcome) outcome = platform::composite_children_when_viewable(task.window);
  if (outcome) outcome = task.window.show();
  if (outcome) outcome = task.window.set_focus();
  // Reached after success and after a returned error alike, so whoever waits on the answer gets
  // one in both cases.
  task.answer.set_value(std::move(outcome));
}

}  // namespace vexa
