#pragma once
// Stacking of the tiles' surfaces beneath the page, and removal of surfaces
// no tile owns. Call with none of the manager's mutexes held.

#include <expected>
#include <vector>

#include "platform/x11/window_id.h"
#include "tile_error.h"
#include "tile_manager.h"

namespace vexa {

// With no tile: nothing at all. Otherwise the surfaces are stacked in the
// order of z_order, the most recently activated (the active tile) highest,
// all of them beneath every child of the overlay that is not a surface. The
// page stacks its tile frames in the same order, so the picture seen on top
// is the frame that takes the press. Never fails.
std::expected<void, TileError> restack_tiles(TileManager& manager);

// The live tile surface list becomes list_tile_surfaces, and every child
// surface of the overlay neither in it nor in creation is hidden and
// destroyed.
void prune_tile_surfaces(TileManager& manager);

// The surfaces of the tiles that have one, in the tile map's order.
std::vector<x11::WindowId> list_tile_surfaces(TileManager& manager);

}  // namespace vexa
