#pragma once
// How a tile's picture sits in its surface: rotation, zoom and pan. The view
// lives in the tile and is pushed to its player. Every operation refuses an
// expanded tile with its rule text (Native) and changes nothing then.
// Invariant after zoom and pan: at zoom 100 or less the pan is (0, 0);
// above, each axis lies within [-pan_limit, pan_limit].

#include <cstdint>
#include <expected>
#include <string>

#include "tile.h"
#include "tile_error.h"
#include "tile_manager.h"

namespace vexa {

// The answer of tile_nudge_pan: the pan after the nudge.
struct PanOffset {
  double pan_x = 0;
  double pan_y = 0;
};

// The pan at which the zoomed picture's edge meets the surface's edge,
// (s - 1) / (s + s) with s = zoom / 100; meaningful above 100.
double pan_limit(std::int32_t zoom_percent);

// Sends the tile's whole view (rotation, zoom, pan) to its player.
std::expected<void, TileError> send_tile_view(Tile& tile);

// Stores `degrees` as given and the pan (0, 0), then sends the whole view.
// Rule: "cannot rotate expanded tile".
std::expected<void, TileError> tile_set_rotation(TileManager& manager, const std::string& id, double degrees);

// Stores the zoom limited to 20..500 and the pan kept within the new limit,
// then sends the whole view. Rule: "cannot zoom expanded tile".
std::expected<void, TileError> tile_set_zoom(TileManager& manager, const std::string& id, std::int32_t zoom_percent);

// Stores the pan limited for the tile's zoom and sends only the pan.
// Rule: "cannot pan expanded tile".
std::expected<void, TileError> tile_set_pan(TileManager& manager, const std::string& id, double pan_x, double pan_y);

// Adds the steps to libmpv's own pan (a step of magnitude 2^-52 or less is not
// sent), reads it back, limits it, sends it and stores it; answers it. At
// zoom 100 or less: the pan (0, 0) without a libmpv call. A failure stores
// nothing. Rule: "cannot pan expanded tile".
std::expected<PanOffset, TileError> tile_nudge_pan(TileManager& manager, const std::string& id, double dx, double dy);

}  // namespace vexa
