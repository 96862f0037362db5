#pragma once
// Driving one tile's player: play and pause, volume, looping, seeking, and
// the relative seek of the Left and Right keys. The player itself keeps the
// playing state, the volume, the loop setting and the position.
// Errors: NotFound {id} (no player touched); Mpv when libmpv refuses.

#include <cstdint>
#include <expected>
#include <string>

#include "tile_error.h"
#include "tile_manager.h"

namespace vexa {

// "pause" = no.
std::expected<void, TileError> tile_play(TileManager& manager, const std::string& id);
// "pause" = yes.
std::expected<void, TileError> tile_pause(TileManager& manager, const std::string& id);
// "cycle pause", under the tile map's mutex; answers whether it plays afterwards.
std::expected<bool, TileError> toggle_tile_playback(TileManager& manager, const std::string& id);

// The page's 0..1 volume as libmpv's percent: not a number gives 0; else
// limited to [0, 1], times 100, truncated (0.999 gives 99, 0.29 gives 28).
std::int64_t volume_percent(double volume);
// "volume" = volume_percent(volume).
std::expected<void, TileError> tile_set_volume(TileManager& manager, const std::string& id, double volume);
// "loop-file" = "inf" or "no".
std::expected<void, TileError> tile_set_loop(TileManager& manager, const std::string& id, bool enabled);

// seek_absolute with `sec` as sent (it keeps the target within the file).
std::expected<void, TileError> tile_seek(TileManager& manager, const std::string& id, double sec);

// Seeks the active tile by `delta` seconds, kept within [0, duration] (or
// [0, position + 10] while the duration is unknown). The position is the
// target of the tile's last key seek until libmpv has run and finished that
// seek ("time-pos" moved off the position it had when the seek was asked for,
// and "seeking" false), else "time-pos"; every reading of the position here
// forgets a key seek that is done.
// Errors: NotFound "active" when no tile is active; NotFound {id} when the
// active tile is not in the map; Mpv when the seek fails.
std::expected<void, TileError> seek_active_relative(TileManager& manager, double delta);

}  // namespace vexa
