/*
 * Creates, destroys and activates tiles, reports the screen size and switches click-through, using
 * a click-through flag shared by the whole process. Creating a tile runs start to finish in the
 * calling thread: click-through off, path normalised, tile created, child windows refreshed.
 * Failures after the switch go through one lambda that turns click-through back on if it had been
 * on. Asking for the screen size also lays the tiles out again.
 */
#include "lifecycle_commands.h"

#include <glib.h>

#include "emit_event.h"
#include "media_path/media_path.h"
#include "tile/tile_geometry.h"
#include "tile/tile_layout.h"
#include "tile/tile_lifecycle.h"
#include "window/passthrough.h"
#include "window/passthrough_state.h"
#include "window/tile_surface_list.h"

namespace vexa {

// GLib hands over a string the caller must free, so it is copied into the std::string before
// g_free.
std::string new_tile_id() {
  gchar* text = g_uuid_string_random();
  std::string id(text);
  g_free(text);
  return id;
}

std::expected<TileInfo, std::string> tile_create(const platform::App& app, TileManager& manager,
                                                 const std::string& path, std::int32_t x, std::int32_t y,
                                                 std::int32_t width, std::int32_t height) {
  // Read once, before the switch, because the failure path needs the state from before this call.
  const bool was_on = passthrough_enabled.load();
  if (was_on) {
    // Returns directly rather than through fail: the switch did not happen, so there is nothing to
    // restore or announce.
    if (auto off = apply_passthrough_flag(false); !off) return std::unexpected(off.error());
    (void)emit_passthrough_changed(app, false);
  }
  auto fail = [&](std::string text) -> std::unexpected<std::string> {
    if (was_on) {
      (void)apply_passthrough_flag(true);
      (void)emit_passthrough_changed(app, true);
    }
    return std::unexpected(std::move(text));
  };

  auto normalized = normalize_media_path(path);
  if (!normalized) return fail("invalid path: " + normalized.error());
  std::string id = new_tile_id();
  auto created = create_tile(manager, id, std::move(*normalized), x, y, width, height);
  if (!created) return fail(created.error().text());

  (void)refresh_child_windows(child_surface_snapshot());
  return TileInfo{std::move(id),       created->x,        created->y,        created->width,
                  created->height,     created->sound_only, created->position, created->duration,
                  created->is_playing};
}

std::expected<std::optional<std::string>, TileError> tile_destroy(TileManager& manager, const std::string& id) {
  if (auto destroyed = destroy_tile(manager, id); !destroyed) return std::unexpected(destroyed.error());
  // Asked after the removal, so the answer reflects what is active once the tile is gone.
  return active_tile_id(manager);
}

std::expected<void, TileError> tile_activate(TileManager& manager, const std::string& id) {
  return activate_tile(manager, id);
}

std::expected<ScreenSize, std::string> get_screen_info(const platform::Window& window, TileManager& manager) {
  auto monitor = window.current_monitor();
  if (!monitor) return std::unexpected(monitor.error());
  // Stays in force when the query succeeds but finds no monitor; a failed query has already
  // returned.
  ScreenSize size{1920, 1080};
  if (*monitor) {
    // Physical pixels divided by the monitor's factor give logical ones: 3840 by 2160 at 1.5
    // becomes 2560 by 1440.
    const double factor = (*monitor)->scale_factor;
    size.width = round_to_i32(static_cast<double>((*monitor)->width) / factor);
    size.height = round_to_i32(static_cast<double>((*monitor)->height) / factor);
  }
  // The layout gets the window's own scale factor, read separately from the monitor's factor used
  // above.
  const double scale = window.scale_factor().value_or(1.0);
  relayout_tiles(manager, size.width, size.height, scale);
  return size;
}

std::expected<bool, std::string> set_click_passthrough(const platform::App& app, bool enabled) {
  if (auto applied = apply_passthrough_flag(enabled); !applied) return std::unexpected(applied.error());
  (void)emit_passthrough_changed(app, enabled);
  return enabled;
}

}  // namespace vexa
