#pragma once
// Keeping the tiles' surfaces (physical pixels) in step with their stored
// rectangles (logical pixels of the overlay).

#include <cstdint>
#include <expected>

#include "tile.h"
#include "tile_error.h"
#include "tile_manager.h"

namespace vexa {

// Stores the new screen size and scale (floored at 0.01, not a number: 0.01),
// then fits every tile in map order: an expanded tile takes the whole screen,
// any other is clamped to it; its surface is placed and its view transform
// applied again (both failures ignored). Then restack_tiles and
// prune_tile_surfaces. Call with none of the manager's mutexes held.
void relayout_tiles(TileManager& manager, std::int32_t width, std::int32_t height, double scale);

// Places (and shows) the tile's surface over its rectangle minus the 36-pixel
// control strip, in physical pixels at the manager's scale. A tile without a
// surface: nothing to do. Error: Native with the X error's text.
// The caller holds the tile map's mutex (the tile is borrowed from the map).
std::expected<void, TileError> place_tile_surface(TileManager& manager, Tile& tile);

}  // namespace vexa
