#pragma once
// The live tile surface list: the child surfaces owned by the tiles as the
// last pruning found them, and beside it the surfaces of tiles still being
// created (their player is opening the file; no tile owns them yet, but they
// are no strays). Click-through, tile creation and pruning use copies of both
// as keep lists when stray surfaces are removed. It lives beside the
// layering operations, which are its readers; the tile engine replaces it.

#include <vector>

#include "platform/x11/window_id.h"

namespace vexa {

// A copy of the list and of the surfaces in creation, taken under its mutex.
std::vector<x11::WindowId> child_surface_snapshot();

// Replaces the whole list with `surfaces` (the surfaces in creation stay).
void store_tile_surfaces(std::vector<x11::WindowId> surfaces);

// Counts `surface` among the surfaces in creation, or no longer.
void add_opening_surface(x11::WindowId surface);
void remove_opening_surface(x11::WindowId surface);

}  // namespace vexa
