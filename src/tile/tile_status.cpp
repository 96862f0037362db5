#include "tile_status.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "mpv/mpv_tile_ops.h"
#include "platform/x11/monotonic_sleep.h"

namespace vexa {

namespace {

double position_from(std::optional<double> time_pos) {
  return time_pos && std::isfinite(*time_pos) && *time_pos >= 0 ? *time_pos : 0.0;
}

// What one pass asks each player, in this order.
enum StatusRead : std::size_t { kTimePos, kSeeking, kDuration, kMediaDuration, kPause, kCoreIdle };
constexpr MpvQueuedRead kStatusReads[] = {
    {"time-pos", MpvReadAs::Double},       {"seeking", MpvReadAs::Flag}, {"duration", MpvReadAs::Double},
    {"media-duration", MpvReadAs::Double}, {"pause", MpvReadAs::Flag},   {"core-idle", MpvReadAs::Flag},
};

// How long a pass waits for the answers it asked for, holding the tile map.
// A player answers within moments unless its core is held up (its audio
// output waiting on a sound server that hangs): then the pass goes on
// without it, and a later pass takes its answers once they come. Until then
// it is not asked again.
constexpr std::chrono::milliseconds kAnswerWait{250};

}  // namespace

double tile_position(MpvPlayer& player) {
  const auto time_pos = mpv_get_double(player, "time-pos");
  return position_from(time_pos ? std::optional<double>(*time_pos) : std::nullopt);
}

double observe_tile_position(Tile& tile) {
  const double position = tile_position(tile.mpv);
  tile.key_seeks.observe(position, [&] { return mpv_get_flag(tile.mpv, "seeking").value_or(false); });
  return position;
}

std::vector<TileStatus> sample_all_tiles(TileManager& manager) {
  std::vector<TileStatus> statuses;
  auto tiles = manager.tile_map.lock();
  std::vector<const Tile*> asked_now;
  for (const auto& [id, tile] : *tiles) {
    if (tile->status_reads) continue;
    tile->status_reads.emplace(tile->mpv, manager.next_status_reading(), kStatusReads);
    asked_now.push_back(tile.get());
  }
  const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  statuses.reserve(tiles->size());
  for (const auto& [id, tile] : *tiles) {
    // Only what this pass asked for is waited for.
    const bool asked_in_this_pass = std::ranges::count(asked_now, tile.get()) > 0;
    MpvQueuedReads& reads = *tile->status_reads;
    if (!reads.collect(tile->mpv, asked_in_this_pass ? deadline : std::chrono::steady_clock::time_point{})) continue;
    TileStatus status;
    status.id = id;
    status.reading = reads.tag();
    status.position = position_from(reads.number(kTimePos));
    // Answers asked for in an earlier pass may be older than a key's seek.
    if (asked_in_this_pass)
      tile->key_seeks.observe(status.position, [&] { return reads.flag(kSeeking).value_or(false); });
    status.duration = duration_from(reads.number(kDuration), reads.number(kMediaDuration));
    status.is_playing = playing_from(reads.flag(kPause), reads.flag(kCoreIdle));
    statuses.push_back(std::move(status));
    tile->status_reads.reset();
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
