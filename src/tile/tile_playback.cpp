/*
 * Turns playback commands into libmpv property writes, commands and seeks, made while the tile map
 * is locked so that the player cannot be destroyed during the call. Most go through with_tile and
 * convert the library's answer with as_tile_result. The relative seek also works with the tile's
 * key_seeks, so that quick key presses add up.
 */
#include "tile_playback.h"

#include <algorithm>
#include <cmath>

#include "mpv/mpv_tile_ops.h"
#include "tile_status.h"

namespace vexa {
namespace {

std::expected<void, TileError> set_pause(TileManager& manager, const std::string& id, bool paused) {
  return with_tile(manager, id, [&](Tile& tile) { return as_tile_result(mpv_set_flag(tile.mpv, "pause", paused)); });
}

}  // namespace

std::int64_t volume_percent(double volume) {
  // std::clamp would hand a NaN through, and converting that to an integer is undefined behaviour.
  if (std::isnan(volume)) return 0;
  return static_cast<std::int64_t>(std::clamp(volume, 0.0, 1.0) * 100.0);
}

std::expected<void, TileError> tile_play(TileManager& manager, const std::string& id) {
  return set_pause(manager, id, false);
}

std::expected<void, TileError> tile_pause(TileManager& manager, const std::string& id) {
  return set_pause(manager, id, true);
}

std::expected<bool, TileError> toggle_tile_playback(TileManager& manager, const std::string& id) {
  auto tiles = manager.tile_map.lock();
  Tile* tile = find_tile(*tiles, id);
  if (!tile) return std::unexpected(TileError::not_found(id));
  if (auto cycled = mpv_command_text(tile->mpv, "cycle", {"pause"}); !cycled)
    return std::unexpected(TileError::mpv(MpvCallError::from_library(cycled.error())));
  return is_playing(tile->mpv);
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

std::expected<void, TileError> seek_active_relative(TileManager& manager, double delta) {
  std::optional<std::string> id = active_tile_id(manager);
  if (!id) return std::unexpected(TileError::not_found("active"));
  auto tiles = manager.tile_map.lock();
  Tile* tile = find_tile(*tiles, *id);
  // The active identifier was copied before the map was locked, so its tile may have been removed
  // since.
  if (!tile) return std::unexpected(TileError::not_found(*id));
  const double read = observe_tile_position(*tile);
  // With 50 read and a delta of 5 the target is 55; a second press before that seek finishes
  // starts from 55 and asks for 60, even if the player still reports 50.
  const double position = tile->key_seeks.start(read);
  const double duration = media_duration(tile->mpv);
  double t = position + delta;
  if (t < 0) t = 0;
  // At position 98 of 100, a delta of 5 gives 103 and is cut to 100. With no known duration,
  // position 3 and a delta of 30 stop at 13.
  const double upper = duration > 0 ? duration : position + 10;
  const double target = upper < t ? upper : t;
  if (auto sought = seek_absolute(tile->mpv, target); !sought) return std::unexpected(TileError::mpv(sought.error()));
  // Recorded only after the seek was accepted, so a failed one never becomes a starting point. The
  // position read is passed, not the assumed one, since a move away from it shows that the seek
  // has run.
  tile->key_seeks.asked(read, target);
  return {};
}

}  // namespace vexa
