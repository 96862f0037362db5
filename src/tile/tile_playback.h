#pragma once
// Play/pause of one tile.

#include <expected>
#include <string>

#include "tile_error.h"
#include "tile_manager.h"

namespace vexa {

// "cycle pause" on the tile's player, under the tile map's mutex; answers
// whether it plays afterwards. Errors: NotFound {id}; Mpv when the command fails.
std::expected<bool, TileError> toggle_tile_playback(TileManager& manager, const std::string& id);

}  // namespace vexa
