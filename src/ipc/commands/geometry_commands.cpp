/*
 * Moves, resizes, expands and collapses tiles, each inside with_tile, which finds the tile by id
 * and runs the lambda on it. The new rectangle is stored on the tile first, then the surface is
 * placed from it, and where the size can change the view transform follows. A failed placement
 * ends the call before the transform. Expanding stores the screen rectangle as it is, while the
 * other paths clamp.
 */
#include "geometry_commands.h"

#include "mpv/mpv_tile_ops.h"
#include "tile/tile_layout.h"
#include "tile/tile_lifecycle.h"
#include "tile_access.h"

namespace vexa {
namespace {

TileRect to_record(TileRectI r) { return TileRect{r.x, r.y, r.width, r.height}; }

std::expected<void, TileError> reapply_view(Tile& tile) {
  return as_tile_result(apply_view_transform(tile.mpv, tile.rotation, tile.zoom_percent, tile.pan_x, tile.pan_y));
}

// Shared by move and resize: both refuse an expanded tile and store the
// clamped rectangle before placing the surface.
std::expected<void, TileError> place_clamped(TileManager& manager, Tile& tile, TileRectI wanted,
                                             ScreenRect screen, const char* expanded_rule) {
  // Refusing before set_rect leaves the stored rectangle and the one saved for collapsing
  // untouched.
  if (tile.expanded) return std::unexpected(TileError::native(expanded_rule));
  tile.set_rect(clamp_tile_rect(wanted, screen.width, screen.height));
  return place_tile_surface(manager, tile);
}

}  // namespace

std::expected<void, TileError> tile_move(TileManager& manager, const std::string& id, std::int32_t x,
                                         std::int32_t y) {
  const ScreenRect screen = manager.screen_rect.copy();
  return with_tile(manager, id, [&](Tile& tile) {
    // Width and height are read inside the lambda, so the move keeps the size the tile has at that
    // moment.
    return place_clamped(manager, tile, TileRectI{x, y, tile.width, tile.height}, screen,
                         "cannot move expanded tile");
  });
}

std::expected<void, TileError> tile_resize(TileManager& manager, const std::string& id, std::int32_t x,
                                           std::int32_t y, std::int32_t width, std::int32_t height) {
  const ScreenRect screen = manager.screen_rect.copy();
  return with_tile(manager, id, [&](Tile& tile) -> std::expected<void, TileError> {
    if (auto placed = place_clamped(manager, tile, TileRectI{x, y, width, height}, screen,
                                    "cannot resize expanded tile");
        !placed) {
      return placed;
    }
    return reapply_view(tile);
  });
}

std::expected<TileRect, TileError> tile_toggle_expand(TileManager& manager, const std::string& id) {
  auto toggled = with_tile(manager, id, [&](Tile& tile) -> std::expected<TileRect, TileError> {
    if (!tile.expanded) {
      // Taken before set_rect overwrites it. A tile at (100, 50) sized 640 by 360 saves and
      // answers exactly that, while its own rectangle becomes the screen's.
      const TileRectI before = tile.rect();
      tile.restore_rect = before;
      tile.set_rect(manager.screen_rect.copy());
      if (auto placed = place_tile_surface(manager, tile); !placed) return std::unexpected(placed.error());
      tile.expanded = true;
      if (auto view = reapply_view(tile); !view) return std::unexpected(view.error());
      return to_record(before);
    }
    const ScreenRect screen = manager.screen_rect.copy();
    // The screen may have changed since the tile was expanded, so the saved rectangle is clamped
    // again; with none saved, the current rectangle is clamped instead.
    const TileRectI back = clamp_tile_rect(tile.restore_rect.value_or(tile.rect()), screen.width, screen.height);
    tile.set_rect(back);
    if (auto placed = place_tile_surface(manager, tile); !placed) return std::unexpected(placed.error());
    tile.expanded = false;
    // Dropped only once the surface is placed: after a failed placement the tile still counts as
    // expanded and keeps its saved rectangle, so the next toggle tries the collapse again.
    tile.restore_rect.reset();
    if (auto view = reapply_view(tile); !view) return std::unexpected(view.error());
    return to_record(back);
  });
  // A failed toggle returns here, so the tile is not activated.
  if (!toggled) return toggled;
  // The tile map's mutex is released by now: activation takes its own.
  if (auto activated = activate_tile(manager, id); !activated) return std::unexpected(activated.error());
  return toggled;
}

}  // namespace vexa
