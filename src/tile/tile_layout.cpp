/*
 * Refits the tiles when the screen or its scale changes. The new size and scale are stored first,
 * because place_tile_surface reads the scale back from the manager; then each tile gets its
 * rectangle, its surface is moved and its view transform applied, and the stacking follows once
 * all are placed.
 */
#include "tile_layout.h"

#include <string>
#include <vector>

#include "mpv/mpv_tile_ops.h"
#include "platform/x11/window_control.h"
#include "tile_stacking.h"
#include "platform/x11/thread_display.h"

namespace vexa {

void relayout_tiles(TileManager& manager, std::int32_t width, std::int32_t height, double scale) {
  *manager.screen_rect.lock() = ScreenRect{0, 0, width, height};
  manager.store_scale(scale);
  std::vector<std::string> ids;
  {
    // Only the ids are collected here. The loop below locks the map anew for each tile, so other
    // users of the map get a turn in between, and a tile gone by then is skipped.
    auto tiles = manager.tile_map.lock();
    ids.reserve(tiles->size());
    for (const auto& [id, tile] : *tiles) ids.push_back(id);
  }
  const ScreenRect screen = manager.screen_rect.copy();
  for (const std::string& id : ids) {
    auto tiles = manager.tile_map.lock();
    Tile* tile = find_tile(*tiles, id);
    if (!tile) continue;
    if (tile->expanded) {
      tile->set_rect(screen);
    } else {
      tile->set_rect(clamp_tile_rect(tile->rect(), screen.width, screen.height));
    }
    (void)place_tile_surface(manager, *tile);
    (void)apply_view_transform(tile->mpv, tile->rotation, tile->zoom_percent, tile->pan_x, tile->pan_y);
  }
  (void)restack_tiles(manager);
  prune_tile_surfaces(manager);
}

std::expected<void, TileError> place_tile_surface(TileManager& manager, Tile& tile) {
  if (!tile.surface) return {};
  x11::XDisplay* display = thread_x_display();
  if (!display) return std::unexpected(TileError::native("no X connection"));
  const TileRectI r = surface_rect(tile.rect(), manager.scale());
  // Moved before it is shown, so a hidden surface does not appear at its former place; when the
  // move fails it is not shown by this call.
  if (auto moved = x11::move_resize_window(*display, tile.surface.id(), r.x, r.y, r.width, r.height); !moved)
    return std::unexpected(TileError::native(moved.error().text));
  if (auto shown = x11::show_window(*display, tile.surface.id()); !shown)
    return std::unexpected(TileError::native(shown.error().text));
  return {};
}

}  // namespace vexa
