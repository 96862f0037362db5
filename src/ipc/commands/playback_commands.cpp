/*
 * Carries out playback commands by setting libmpv properties or seeking on one tile's player.
 * Apart from the toggle, which is handed to toggle_tile_playback, the work runs inside with_tile,
 * so the tile map stays locked during the libmpv call, and as_tile_result turns a refusal into a
 * tile error.
 */
#include "playback_commands.h"

#include <algorithm>
#include <cmath>

#include "mpv/mpv_tile_ops.h"
#include "tile/tile_playback.h"
#include "tile_access.h"

namespace vexa {
namespace {

std::expected<void, TileError> set_pause(TileManager& manager, const std::string& id, bool paused) {
  return with_tile(manager, id, [&](Tile& tile) { return as_tile_result(mpv_set_flag(tile.mpv, "pause", paused)); });
}

}  // namespace

std::int64_t volume_percent(double volume) {
  // Comparisons with NaN are false, so the clamp would not remove it, and casting NaN to an
  // integer is undefined.
  if (std::isnan(volume)) return 0;
  // Clamping first keeps the cast in range: -0.5 gives 0, 0.5 gives 50, and 1.5 or infinity gives
  // 100.
  return static_cast<std::int64_t>(std::clamp(volume, 0.0, 1.0) * 100.0);
}

std::expected<void, TileError> tile_play(TileManager& manager, const std::string& id) {
  return set_pause(manager, id, false);
}

std::expected<void, TileError> tile_pause(TileManager& manager, const std::string& id) {
  return set_pause(manager, id, true);
}

std::expected<bool, TileError> tile_toggle_playback_command(TileManager& manager, const std::string& id) {
  return toggle_tile_playback(manager, id);
}

std::expected<void, TileError> tile_set_volume(TileManager& manager, const std::string& id, double volume) {
  return with_tile(manager, id, [&](Tile& tile) {
    return as_tile_result(mpv_set_int64(tile.mpv, "volume", volume_percent(volume)));
  });
}

std::expected<void, TileError> tile_set_loop(TileManager& manager, const std::string& id, bool enabled) {
  return with_tile(manager, id, [&](Tile& tile) {
    return as_tile_result(mpv_set_string(tile.mpv, "loop-file", enabled ? "inf" : "no"));
  });
}

std::expected<void, TileError> tile_seek(TileManager& manager, const std::string& id, double sec) {
  return with_tile(manager, id, [&](Tile& tile) { return as_tile_result(seek_absolute(tile.mpv, sec)); });
}

}  // namespace vexa
