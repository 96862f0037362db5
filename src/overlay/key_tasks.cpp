/*
 * Carries out what a key press asked for. Each tile task fetches the tile manager when it runs,
 * not when the key was pressed, acts on it and then sends a status report through the overlay's
 * page events. post_overlay_task wraps a task and its overlay into one closure for the main loop.
 */
#include "key_tasks.h"

#include "passthrough.h"
#include "platform/app_exit.h"
#include "platform/event_loop.h"
#include "tile/tile_lifecycle.h"
#include "tile/tile_playback.h"
#include "tile/tile_status.h"

namespace vexa {
namespace {

void report_active_tile(Overlay& overlay, TileManager& tiles) {
  sample_tile_status(tiles, [&overlay](const TileStatus& status) { overlay.events().tile_status(status); });
}

void seek_and_report(Overlay& overlay, double delta) {
  auto tiles = overlay.tiles();
  if (!tiles) return;
  (void)seek_active_relative(*tiles, delta);
  report_active_tile(overlay, *tiles);
}

}  // namespace

void emergency_stop_task(Overlay& overlay) {
  const Overlay::Opened* opened = overlay.opened();
  if (!opened) return;
  destroy_all_tiles(*opened->tiles, kLeavingReleaseLimit);
  if (opened->app) {
    platform::App app = *opened->app;
    platform::exit_application(app, 0);
  }
}

void toggle_passthrough_task(Overlay& overlay) {
  // Read when the task runs, so two quick presses switch click-through over and back again.
  const bool next = !overlay.passthrough_enabled.load();
  if (!apply_passthrough_flag(overlay, next)) return;
  overlay.events().passthrough_changed(next);
}

void toggle_active_playback_task(Overlay& overlay) {
  auto tiles = overlay.tiles();
  if (!tiles) return;
  if (auto id = active_tile_id(*tiles)) (void)toggle_tile_playback(*tiles, *id);
  report_active_tile(overlay, *tiles);
}

void seek_back_task(Overlay& overlay) { seek_and_report(overlay, -10.0); }
void seek_forward_task(Overlay& overlay) { seek_and_report(overlay, 10.0); }

void post_overlay_task(std::shared_ptr<Overlay> overlay, void (*task)(Overlay&)) {
  // The closure owns a share of the overlay, so the reference given to the task stays valid while
  // it runs.
  platform::post_main_thread_task([overlay = std::move(overlay), task] { task(*overlay); });
}

}  // namespace vexa
