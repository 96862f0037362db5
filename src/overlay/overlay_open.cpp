#include "overlay_open.h"

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "cursor_watcher.h"
#include "framework_overlay_window.h"
#include "ipc/events.h"
#include "hot_keys.h"
#include "keyboard_hook.h"
#include "layering.h"
#include "app/run_app.h"
#include "file_drop.h"
#include "overlay_listeners.h"
#include "overlay_screen.h"
#include "overlay_state.h"
#include "platform/overlay_compositing.h"
#include "tile/tile_geometry.h"
#include "tile/tile_manager.h"
#include "tile/tile_status.h"

namespace vexa {
namespace {

using Result = std::expected<void, std::string>;

// The toplevel's X window, which parents the tiles' surfaces.
std::expected<x11::WindowId, std::string> overlay_xid(const platform::Window& window) {
  auto handle = window.native_handle();
  if (!handle) return std::unexpected(handle.error());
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
  if (!*monitor) return {};
  const platform::Monitor& m = **monitor;
  const double s = m.scale_factor;
  if (auto done = window.set_size(m.width / s, m.height / s); !done) return done;
  return window.set_position(m.x / s, m.y / s);
}

// The poller's sink: one mpv:time-pos per status; a failed send is dropped.
TileStatusSink time_pos_sink(platform::App app) {
  return [app = std::move(app)](const TileStatus& status) {
    const EventMessage message = tile_status_event(status);
    (void)app.emit(message.name, message.payload);
  };
}

Result start_tile_progress_poller(platform::App app, std::shared_ptr<TileManager> manager) {
  try {
    std::thread(tile_progress_poller, time_pos_sink(std::move(app)), std::move(manager)).detach();
  } catch (const std::system_error& error) {
    return std::unexpected(std::string("tile status poller: ") + error.what());
  }
  return {};
}

// Only one keyboard hook thread at a time; its slots are filled just before
// it starts. A window without a usable handle gets no hook (dropped).
Result start_keyboard_hook(const platform::App& app, const platform::Window& window,
                           const std::shared_ptr<TileManager>& manager) {
  bool idle = false;
  if (!keyboard_hook_running.compare_exchange_strong(idle, true)) return {};
  auto xid = overlay_xid(window);
  if (!xid) {
    keyboard_hook_running.exchange(false);
    return {};
  }
  main_hwnd_slot.offer(*xid);
  hook_app_handle.offer(app);
  hook_tile_manager.offer(manager);
  return start_keyboard_hook_thread();
}

}  // namespace

std::expected<void, std::string> open_overlay_window(const platform::App& app, platform::Window& window) {
  if (auto done = strip_chrome(window); !done) return done;
  if (auto done = fit_to_monitor(window); !done) return done;
  if (auto done = set_embedded_window_icon(window); !done) return done;
  register_overlay_drag_drop(app, window);
  register_overlay_layout_listener(window);

  auto xid = overlay_xid(window);
  if (!xid) return std::unexpected(xid.error());
  auto monitor = window.current_monitor();
  if (!monitor) return std::unexpected(monitor.error());
  const ScreenSize screen = logical_screen_size(*monitor);
  auto reported_scale = window.scale_factor();
  const double scale = reported_scale ? floor_scale(*reported_scale) : 1.0;

  auto manager = std::make_shared<TileManager>(*xid, scale, ScreenRect{0, 0, screen.width, screen.height});
  // The first registered manager stays the one commands find.
  platform::App registry = app;
  registry.manage<TileManager>(manager);
  if (auto reported = window.scale_factor()) store_overlay_scale(*reported);
  hotkey_tile_manager.offer(manager);
  register_overlay_scale_store(window);
  main_window_slot.offer(std::make_shared<FrameworkOverlayWindow>(window));
  input_app_handle.offer(app);
  destroy_drop_zones(*xid);

  if (auto started = start_hotkey_thread(); !started) return started;
  if (auto started = start_passthrough_cursor_watcher(); !started) return started;
  if (auto started = start_keyboard_hook(app, window, manager); !started) return started;
  register_overlay_screen_change(app, window, manager);
  return start_tile_progress_poller(app, std::move(manager));
}

void run_overlay_setup_task(OverlaySetupTask task) {
  SetupAnswer outcome = open_overlay_window(task.app, task.window);
  if (outcome) outcome = platform::composite_children_when_viewable(task.window);
  if (outcome) outcome = task.window.show();
  if (outcome) outcome = task.window.set_focus();
  (void)task.answer.send(std::move(outcome));
}

}  // namespace vexa
