#pragma once
// Where the tiles lie: move, resize, expand to the whole screen and back, and
// the layout for a new screen. Rectangles are logical pixels of the overlay;
// every stored rectangle goes through the screen clamp (at least 120 by 120,
// inside the screen), and each tile's surface follows its rectangle, minus
// the control strip, in physical pixels.

#include <cstdint>
#include <expected>
#include <string>

#include "tile.h"
#include "tile_error.h"
#include "tile_manager.h"

namespace vexa {

// Places (and shows) the tile's surface over its rectangle minus the 36-pixel
// control strip, in physical pixels at the manager's scale. A tile without a
// surface: nothing to do. Error: Native with the window system's text.
// The caller holds the tile map's mutex (the tile is borrowed from the map).
std::expected<void, TileError> place_tile_surface(TileManager& manager, Tile& tile);

// Stores the new screen size and scale (floored at 0.01, not a number: 0.01),
// then fits every tile in map order: an expanded tile takes the whole screen,
// any other is clamped to it; its surface is placed and its view transform
// applied again (both failures ignored). Then restack_tiles. Call with none
// of the manager's mutexes held.
void relayout_tiles(TileManager& manager, std::int32_t width, std::int32_t height, double scale);

// Moves the tile to (x, y), keeping its size; the clamped rectangle is stored
// and the surface placed. Errors: NotFound; Native "cannot move expanded
// tile" (nothing changes); the Native error of placing the surface (the new
// rectangle stays stored).
std::expected<void, TileError> tile_move(TileManager& manager, const std::string& id, std::int32_t x, std::int32_t y);

// As tile_move with a new size too, then the view transform is applied again
// for the new size. Errors: as tile_move with "cannot resize expanded tile";
// Mpv when the view transform fails (the rectangle stays).
std::expected<void, TileError> tile_resize(TileManager& manager, const std::string& id, std::int32_t x, std::int32_t y,
                                           std::int32_t width, std::int32_t height);

// Expands the tile to the screen rectangle (answering the rectangle it had
// before) or collapses it to its saved rectangle clamped to the current
// screen (answering that rectangle); then the tile is activated. Errors:
// NotFound; placing the surface (Native); the view transform (Mpv); the
// activation's error (the toggle stays done).
std::expected<TileRectI, TileError> tile_toggle_expand(TileManager& manager, const std::string& id);

}  // namespace vexa
