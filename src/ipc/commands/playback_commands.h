#pragma once
// Driving one tile's player. The player itself keeps the playing state, the
// volume, the loop setting and the position; nothing is stored in the tile.
// Errors: NotFound {id} (no player touched); Mpv when libmpv refuses.

#include <cstdint>
#include <expected>
#include <string>

#include "tile/tile_error.h"
#include "tile/tile_manager.h"

namespace vexa {

// "pause" = no.
std::expected<void, TileError> tile_play(TileManager& manager, const std::string& id);
// "pause" = yes.
std::expected<void, TileError> tile_pause(TileManager& manager, const std::string& id);
// Answers whether the tile plays after the toggle.
std::expected<bool, TileError> tile_toggle_playback_command(TileManager& manager, const std::string& id);
// "volume" = volume_percent(volume).
std::expected<void, TileError> tile_set_volume(TileManager& manager, const std::string& id, double volume);
// "loop-file" = "inf" or "no".
std::expected<void, TileError> tile_set_loop(TileManager& manager, const std::string& id, bool enabled);
// seek_absolute with `sec` as sent (it keeps the target within the file).
std::expected<void, TileError> tile_seek(TileManager& manager, const std::string& id, double sec);

// The page's 0..1 volume as libmpv's percent: not a number gives 0; else
// limited to [0, 1], times 100, truncated (0.999 gives 99, 0.29 gives 28).
std::int64_t volume_percent(double volume);

}  // namespace vexa
