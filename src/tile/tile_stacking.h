#pragma once
// Which tile is active, and the stacking of the tiles' surfaces beneath the
// page: the most recently activated tile is on top. Call with none of the
// manager's mutexes held.

#include <expected>
#include <string>

#include "tile_error.h"
#include "tile_manager.h"

namespace vexa {

// Makes the tile active, moves it to the end of z_order and restacks.
// Error: NotFound (nothing changes).
std::expected<void, TileError> activate_tile(TileManager& manager, const std::string& id);

// With no tile: nothing at all. Otherwise the surfaces are stacked in the
// order of z_order, the most recently activated (the active tile) highest,
// all of them beneath every child of the overlay that is not a surface. The
// page stacks its tile frames in the same order, so the picture seen on top
// is the frame that takes the press. Never fails.
std::expected<void, TileError> restack_tiles(TileManager& manager);

}  // namespace vexa
