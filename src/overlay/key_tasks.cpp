#include "key_tasks.h"

#include "ipc/events.h"
#include "app/run_app.h"
#include "platform/event_loop.h"
#include "tile/tile_lifecycle.h"
#include "tile/tile_playback.h"
#include "tile/tile_status.h"
#include "overlay_state.h"
#include "passthrough.h"
#include "passthrough_state.h"

namespace vexa {
namespace {

// The status of the active tile goes out through the hook's application
// handle; while it is empty there is no sink and nothing is sent.
TileStatusSink hook_status_sink() {
  const platform::App* app = hook_app_handle.get();
  if (!app) return {};
  return [app = *app](const TileStatus& status) {
    EventMessage message = tile_status_event(status);
    (void)app.emit(message.name, std::move(message.payload));
  };
}

void seek_and_report(const std::shared_ptr<TileManager>& manager, double delta) {
  (void)seek_active_relative(*manager, delta);
  sample_tile_status(*manager, hook_status_sink());
}

void post_with_manager(std::shared_ptr<TileManager> manager, void (*task)(const std::shared_ptr<TileManager>&)) {
  if (!hook_app_handle.get()) return;
  platform::post_main_thread_task([manager = std::move(manager), task] { task(manager); });
}

}  // namespace

void emergency_stop_task(platform::App app, const WriteOnceSlot<std::shared_ptr<TileManager>>& managers) {
  if (const auto* manager = managers.get()) destroy_all_tiles(**manager, kLeavingReleaseLimit);
  exit_application(app, 0);
}

void toggle_passthrough_task(const platform::App& app) {
  const bool next = !passthrough_enabled.load();
  if (!apply_passthrough_flag(next)) return;
  EventMessage message = passthrough_changed_event(next);
  (void)app.emit(message.name, std::move(message.payload));
}

void toggle_active_playback_task(const std::shared_ptr<TileManager>& manager) {
  if (auto id = active_tile_id(*manager)) (void)toggle_tile_playback(*manager, *id);
  sample_tile_status(*manager, hook_status_sink());
}

void seek_back_task(const std::shared_ptr<TileManager>& manager) { seek_and_report(manager, -10.0); }
void seek_forward_task(const std::shared_ptr<TileManager>& manager) { seek_and_report(manager, 10.0); }

void post_emergency_quit() {
  const platform::App* app = hook_app_handle.get();
  if (!app) return;
  platform::post_main_thread_task([app = *app] { emergency_stop_task(app, hook_tile_manager); });
}

void post_toggle_playback(std::shared_ptr<TileManager> manager) {
  post_with_manager(std::move(manager), toggle_active_playback_task);
}
void post_seek_back(std::shared_ptr<TileManager> manager) { post_with_manager(std::move(manager), seek_back_task); }
void post_seek_forward(std::shared_ptr<TileManager> manager) {
  post_with_manager(std::move(manager), seek_forward_task);
}

}  // namespace vexa
