/*
 * Changes where tiles lie by storing a logical rectangle in the tile and then moving its surface
 * to match, with the view transform sent again wherever the size may change. Single-tile
 * operations run inside with_tile, so the tile cannot be removed while it is being changed. Steps
 * that take the manager's other mutexes, restacking and activation, come after the tile map has
 * been released.
 */
#include "tile_placement.h"

#include <string>
#include <vector>

#include "mpv/mpv_tile_ops.h"
#include "tile_stacking.h"
#include "tile_view.h"

namespace vexa {
namespace {

// Shared by move and resize: both refuse an expanded tile and store the
// clamped rectangle before placing the surface.
std::expected<void, TileError> place_clamped(TileManager& manager, Tile& tile, TileRectI wanted, ScreenRect screen,
                                             const char* expanded_rule) {
  // This test comes before any write, so a refused tile keeps both its rectangle and its surface
  // position.
  if (tile.expanded) return std::unexpected(TileError::native(expanded_rule));
  tile.set_rect(clamp_tile_rect(wanted, screen.width, screen.height));
  return place_tile_surface(manager, tile);
}

}  // namespace

std::expected<void, TileError> place_tile_surface(TileManager& manager, Tile& tile) {
  if (!tile.surface) return {};
  const TileRectI r = surface_rect(tile.rect(), manager.scale());
  if (auto placed = manager.host().place_surface(tile.surface.id(), r); !placed)
    return std::unexpected(TileError::native(placed.error()));
  return {};
}

void relayout_tiles(TileManager& manager, std::int32_t width, std::int32_t height, double scale) {
  *manager.screen_rect.lock() = ScreenRect{0, 0, width, height};
  manager.store_scale(scale);
  std::vector<std::string> ids;
  {
    auto tiles = manager.tile_map.lock();
    ids.reserve(tiles->size());
    for (const auto& [id, tile] : *tiles) ids.push_back(id);
  }
  // One copy serves the whole loop, so every tile is fitted to the same screen even if another
  // layout begins meanwhile.
  const ScreenRect screen = manager.screen_rect.copy();
  for (const std::string& id : ids) {
    // The map is locked anew for each tile, which lets other threads in between two tiles. A tile
    // may be destroyed in such a gap, so each is looked up again by its identifier and skipped
    // when gone; a pointer kept from the first pass could dangle.
    auto tiles = manager.tile_map.lock();
    Tile* tile = find_tile(*tiles, id);
    if (!tile) continue;
    if (tile->expanded) {
      tile->set_rect(screen);
    } else {
      tile->set_rect(clamp_tile_rect(tile->rect(), screen.width, screen.height));
    }
    (void)place_tile_surface(manager, *tile);
    (void)send_tile_view(*tile);
  }
  (void)restack_tiles(manager);
}

std::expected<void, TileError> tile_move(TileManager& manager, const std::string& id, std::int32_t x, std::int32_t y) {
  const ScreenRect screen = manager.screen_rect.copy();
  return with_tile(manager, id, [&](Tile& tile) {
    return place_clamped(manager, tile, TileRectI{x, y, tile.width, tile.height}, screen, "cannot move expanded tile");
  });
}

std::expected<void, TileError> tile_resize(TileManager& manager, const std::string& id, std::int32_t x, std::int32_t y,
                                           std::int32_t width, std::int32_t height) {
  const ScreenRect screen = manager.screen_rect.copy();
  return with_tile(manager, id, [&](Tile& tile) -> std::expected<void, TileError> {
    if (auto placed =
            place_clamped(manager, tile, TileRectI{x, y, width, height}, screen, "cannot resize expanded tile");
        !placed) {
      return placed;
    }
    return send_tile_view(tile);
  });
}

std::expected<TileRectI, TileError> tile_toggle_expand(TileManager& manager, const std::string& id) {
  auto toggled = with_tile(manager, id, [&](Tile& tile) -> std::expected<TileRectI, TileError> {
    if (!tile.expanded) {
      // For example, a tile at (100, 50) sized 640 by 360 on a 1920 by 1080 screen saves that
      // rectangle, takes (0, 0, 1920, 1080) and answers the saved one. The next call brings it
      // back unchanged if it still fits the screen.
      const TileRectI before = tile.rect();
      tile.restore_rect = before;
      tile.set_rect(manager.screen_rect.copy());
      if (auto placed = place_tile_surface(manager, tile); !placed) return std::unexpected(placed.error());
      // The flag turns only once the surface is placed, but before the view transform is sent, so
      // an error from the transform leaves the tile expanded.
      tile.expanded = true;
      if (auto view = send_tile_view(tile); !view) return std::unexpected(view.error());
      return before;
    }
    const ScreenRect screen = manager.screen_rect.copy();
    // The screen may have shrunk while the tile was expanded, hence the clamp; without a saved
    // rectangle the current one is used.
    const TileRectI back = clamp_tile_rect(tile.restore_rect.value_or(tile.rect()), screen.width, screen.height);
    tile.set_rect(back);
    if (auto placed = place_tile_surface(manager, tile); !placed) return std::unexpected(placed.error());
    tile.expanded = false;
    tile.restore_rect.reset();
    if (auto view = send_tile_view(tile); !view) return std::unexpected(view.error());
    return back;
  });
  if (!toggled) return toggled;
  // The tile map's mutex is released by now: activation takes its own.
  if (auto activated = activate_tile(manager, id); !activated) return std::unexpected(activated.error());
  return toggled;
}

}  // namespace vexa
