#pragma once
// Reporting each tile's position, duration and playing state to the page
// (mpv:time-pos), and the relative seek of the Left and Right keys.

#include <expected>
#include <functional>
#include <memory>
#include <vector>

#include "ipc/records.h"
#include "mpv/mpv_player.h"
#include "tile_error.h"
#include "tile_manager.h"

namespace vexa {

// Sends one mpv:time-pos; a failed send is the sink's to drop.
using TileStatusSink = std::function<void(const TileStatus&)>;

// "time-pos" when it reads finite and not negative, else 0.
double tile_position(MpvPlayer& player);

// One reading pass: under the tile map's mutex, every tile in map order with
// its position, duration (media_duration) and playing state (is_playing).
std::vector<TileStatus> sample_all_tiles(TileManager& manager);

// Thread body: forever, sleep 100 ms, take one pass, then send each status
// through `sink` after the mutex is released. Never returns.
[[noreturn]] void tile_progress_poller(TileStatusSink sink, std::shared_ptr<TileManager> manager);

// Sends the active tile's status at once (after a key acted on it). An empty
// sink (the application handle of the keyboard hook not set yet), no active
// tile, or an active tile no longer in the map: nothing is sent.
void sample_tile_status(TileManager& manager, const TileStatusSink& sink);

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
