#pragma once
// Where a tile lies: move, resize, and expand to the whole screen and back.
// Rectangles are logical pixels of the overlay; every stored rectangle goes
// through the screen clamp (at least 120 by 120, inside the screen).

#include <cstdint>
#include <expected>
#include <string>

#include "ipc/records.h"
#include "tile/tile_error.h"
#include "tile/tile_manager.h"

namespace vexa {

// Moves the tile to (x, y), keeping its size; the clamped rectangle is stored
// and the surface placed. Errors: NotFound; Native "cannot move expanded
// tile" (nothing changes); the Native error of placing the surface (the new
// rectangle stays stored).
std::expected<void, TileError> tile_move(TileManager& manager, const std::string& id, std::int32_t x,
                                         std::int32_t y);

// As tile_move with a new size too, then the view transform is applied again
// for the new size. Errors: as tile_move with "cannot resize expanded tile";
// Mpv when the view transform fails (the rectangle stays).
std::expected<void, TileError> tile_resize(TileManager& manager, const std::string& id, std::int32_t x,
                                           std::int32_t y, std::int32_t width, std::int32_t height);

// Expands the tile to the screen rectangle (answering the rectangle it had
// before) or collapses it to its saved rectangle clamped to the current
// screen (answering that rectangle); then the tile is activated. Errors:
// NotFound; placing the surface (Native); the view transform (Mpv); the
// activation's error (the toggle stays done).
std::expected<TileRect, TileError> tile_toggle_expand(TileManager& manager, const std::string& id);

}  // namespace vexa
