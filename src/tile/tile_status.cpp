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

// A seek queued behind a running one waits for it: "seeking" stays on.
double observe_tile_position(Tile& tile) {
  const double position = tile_position(tile.mpv);
  if (tile.key_seek && position != tile.key_seek->from && !mpv_get_flag(tile.mpv, "seeking").value_or(false))
    tile.key_seek.reset();
  return position;
}

std::vector<TileStatus> sample_all_tiles(TileManager& manager) {
  std::vector<TileStatus> statuses;
  auto tiles = manager.tile_map.lock();
  statuses.reserve(tiles->size());
  for (const auto& [id, tile] : *tiles) {
    TileStatus status;
    status.id = id;
    status.reading = manager.next_status_reading();
    status.position = observe_tile_position(*tile);
    status.duration = media_duration(tile->mpv);
    status.is_playing = is_playing(tile->mpv);
    statuses.push_back(std::move(status));
  }
  return statuses;
}

bool TileStatusOrder::is_news(const TileStatus& status) {
  std::uint64_t& last = last_[status.id];
  if (status.reading <= last) return false;
  last = status.reading;
  return true;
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
    status.reading = manager.next_status_reading();
    status.position = observe_tile_position(*tile);
    status.duration = media_duration(tile->mpv);
    status.is_playing = is_playing(tile->mpv);
  }
  sink(status);
}

}  // namespace vexa
