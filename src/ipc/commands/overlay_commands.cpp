/*
 * Creates and removes tiles, reports the screen size and switches click-through, with the state
 * held in the Overlay and TileManager passed in. Creation hops between threads: the surface is
 * opened in the calling thread, a worker loads the tile, and a main-thread task registers it and
 * answers. The tile, the answer callback and the shared pointers move along from step to step, so
 * one step at a time owns them. Failures after click-through went off pass through creation_failed
 * before the answer.
 */
#include "overlay_commands.h"

#include <glib.h>

#include "media_path/media_path.h"
#include "overlay/overlay.h"
#include "overlay/passthrough.h"
#include "platform/event_loop.h"
#include "platform/worker_pool.h"
#include "tile/tile_lifecycle.h"
#include "tile/tile_placement.h"

namespace vexa {

std::string new_tile_id() {
  gchar* text = g_uuid_string_random();
  std::string id(text);
  g_free(text);
  return id;
}

namespace {

// Click-through back on after a failed creation when it had been on; the
// failure's text for the answer.
std::unexpected<std::string> creation_failed(Overlay& overlay, bool was_on, std::string text) {
  // Does nothing but wrap the text when click-through was off at the start, so a failed creation
  // never turns on what the user had off.
  if (was_on) {
    (void)apply_passthrough_flag(overlay, true);
    overlay.events().passthrough_changed(true);
  }
  return std::unexpected(std::move(text));
}

TileInfo tile_info(std::string id, const CreatedTile& created) {
  return TileInfo{std::move(id),      created.x,        created.y,        created.width,     created.height,
                  created.sound_only, created.position, created.duration, created.is_playing};
}

}  // namespace

void tile_create(std::shared_ptr<Overlay> overlay, std::shared_ptr<TileManager> manager, const std::string& path,
                 std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, TileCreateAnswer answer) {
  // Captured by value through both lambdas below: a failure on a later thread hop still restores
  // according to the state at the start, not the state at that time.
  const bool was_on = overlay->passthrough_enabled.load();
  if (was_on) {
    // Answers without creation_failed, as the switch itself failed and nothing needs restoring.
    if (auto off = apply_passthrough_flag(*overlay, false); !off) return answer(std::unexpected(off.error()));
    overlay->events().passthrough_changed(false);
  }
  auto normalized = normalize_media_path(path);
  // Early failures call the answer before tile_create returns, so a caller must be ready for it to
  // run inside the call.
  if (!normalized) return answer(creation_failed(*overlay, was_on, "invalid path: " + normalized.error()));
  auto opening = open_tile_surface(*manager, new_tile_id(), std::move(*normalized), x, y, width, height);
  if (!opening) return answer(creation_failed(*overlay, was_on, opening.error().text()));

  // libmpv opens the file on a worker; the tile comes back to this thread to
  // be registered, in the order the answers come.
  platform::spawn_worker_task([overlay = std::move(overlay), manager = std::move(manager), was_on,
                               tile = std::move(*opening), answer = std::move(answer)]() mutable {
    // Only the load runs on the worker; its result is not looked at here but carried along,
    // because restoring click-through and answering belong to the main thread.
    auto loaded = load_tile(tile);
    // The tile moves on even when loading failed, so it is destroyed with the main-thread task and
    // not on the worker.
    platform::post_main_thread_task([overlay = std::move(overlay), manager = std::move(manager), was_on,
                                     tile = std::move(tile), loaded = std::move(loaded),
                                     answer = std::move(answer)]() mutable {
      if (!loaded) return answer(creation_failed(*overlay, was_on, loaded.error().text()));
      // Copied out first, since the tile is moved into register_tile and the answer still needs
      // its id.
      std::string id = tile.id;
      auto registered = register_tile(*manager, std::move(tile), *loaded);
      if (!registered) return answer(creation_failed(*overlay, was_on, registered.error().text()));
      (void)refresh_child_windows(*overlay, tile_surfaces(*manager));
      // The rectangle in the answer comes from the registered tile, which can differ from the one
      // requested.
      answer(tile_info(std::move(id), *registered));
    });
  });
}

std::expected<std::optional<std::string>, TileError> tile_destroy(TileManager& manager, const std::string& id) {
  // Asked after the removal, so a destroyed tile's id is not reported from before it.
  if (auto destroyed = destroy_tile(manager, id); !destroyed) return std::unexpected(destroyed.error());
  return active_tile_id(manager);
}

std::expected<ScreenSize, std::string> get_screen_info(const platform::Window& window, TileManager& manager) {
  auto monitor = window.current_monitor();
  if (!monitor) return std::unexpected(monitor.error());
  const ScreenSize size = logical_screen_size(*monitor);
  const double scale = window.scale_factor().value_or(1.0);
  // The layout takes the logical size together with the window's scale, and runs before the size
  // is returned, so the caller gets the size the tiles were just laid out for.
  relayout_tiles(manager, size.width, size.height, scale);
  return size;
}

std::expected<bool, std::string> set_click_passthrough(Overlay& overlay, bool enabled) {
  // Announcing waits for the applier to succeed, so listeners are not told of a state that was
  // refused.
  if (auto applied = apply_passthrough_flag(overlay, enabled); !applied) return std::unexpected(applied.error());
  overlay.events().passthrough_changed(enabled);
  return enabled;
}

}  // namespace vexa
