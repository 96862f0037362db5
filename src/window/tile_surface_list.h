#pragma once
// The live tile surface list: the child surfaces owned by the tiles as the
// last pruning found them. Click-through and tile creation use copies of it as
// keep lists when stray surfaces are removed. It lives beside the layering
// operations, which are its readers; the tile engine replaces it.

#include <vector>

#include "platform/x11/window_id.hpp"

namespace vexa {

// A copy of the list, taken under its mutex.
std::vector<x11::WindowId> child_surface_snapshot();

// Replaces the whole list with `surfaces`.
void store_tile_surfaces(std::vector<x11::WindowId> surfaces);

}  // namespace vexa
