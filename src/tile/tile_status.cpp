#include "tile_status.h"

#include <chrono>
#include <cmath>
#include <string>

#include "mpv/mpv_tile_ops.h"
#include "platform/x11/monotonic_sleep.h"

namespace vexa {

double tile_position(MpvPlayer& player) {
  auto position = mpv_get_double(player, "time-pos");
  return position && std::isfinite(*position) && *position >= 0 ? *position : 0.0;
}

namespace {

// The tile's position. A key seek is done with once libmpv has run and
// finished it: "time-pos" has moved off the position read when it was asked
// for, and "seeking" is over (a seek queued behind a running one waits for it).
double observe_position(Tile& tile) {
  const double position = tile_position(tile.mpv);
  if (tile.key_seek && position != tile.key_seek->from && !mpv_get_flag(tile.mpv, "seeking").value_or(false))
    tile.key_seek.reset();
  return position;
}

}  // namespace

std::vector<TileStatus> sample_all_tiles(TileManager& manager) {
  std::vector<TileStatus> statuses;
  auto tiles = manager.tile_map.lock();
  statuses.reserve(tiles->size());
  for (const auto& [id, tile] : *tiles) {
    TileStatus status;
    status.id = id;
    status.position = observe_position(*tile);
    status.duration = media_duration(tile->mpv);
    status.is_playing = is_playing(tile->mpv);
    statuses.push_back(std::move(status));
  }
  return statuses;
}

void tile_progress_poller(TileStatusSink sink, std::shared_ptr<TileManager> manager) {
  for (;;) {
    x11::sleep_for(std::chrono::milliseconds(100));
    for (const TileStatus& status : sample_all_tiles(*manager)) sink(status);
  }
}

void sample_tile_status(TileManager& manager, const TileStatusSink& sink) {
  if (!sink) return;
  std::optional<std::string> id = active_tile_id(manager);
  if (!id) return;
  TileStatus status;
  {
    auto tiles = manager.tile_map.lock();
    Tile* tile = find_tile(*tiles, *id);
    if (!tile) return;
    status.id = *id;
    status.position = observe_position(*tile);
    status.duration = media_duration(tile->mpv);
    status.is_playing = is_playing(tile->mpv);
  }
  sink(status);
}

std::expected<void, TileError> seek_active_relative(TileManager& manager, double delta) {
  std::optional<std::string> id = active_tile_id(manager);
  if (!id) return std::unexpected(TileError::not_found("active"));
  auto tiles = manager.tile_map.lock();
  Tile* tile = find_tile(*tiles, *id);
  if (!tile) return std::unexpected(TileError::not_found(*id));
  // libmpv moves "time-pos" only once it runs a queued seek, and a new
  // absolute seek replaces the queued one: while the last key seek has not
  // moved the position yet, the next one starts from its target, so quick
  // presses each count.
  const double read = observe_position(*tile);
  const bool queued = tile->key_seek.has_value();
  const double position = queued ? tile->key_seek->target : read;
  const double duration = media_duration(tile->mpv);
  double t = position + delta;
  if (t < 0) t = 0;
  const double upper = duration > 0 ? duration : position + 10;
  const double target = upper < t ? upper : t;
  if (auto sought = seek_absolute(tile->mpv, target); !sought) return std::unexpected(TileError::mpv(sought.error()));
  tile->key_seek = Tile::KeySeek{target, queued ? tile->key_seek->from : read};
  return {};
}

}  // namespace vexa
