#pragma once
// Reading each tile's position, duration and playing state for the page
// (its mpv:time-pos events).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "mpv/mpv_player.h"
#include "tile_manager.h"

namespace vexa {

// One tile's status as the page is told it.
struct TileStatus {
  std::string id;
  double position = 0;
  double duration = 0;
  bool is_playing = false;
  // When it was read (the poller: asked for), under the tile map's mutex:
  // each reading of a manager counts higher than the ones before it.
  std::uint64_t reading = 0;
};

// Sends one mpv:time-pos; a failed send is the sink's to drop.
using TileStatusSink = std::function<void(const TileStatus&)>;

// "time-pos" when it reads finite and not negative, else 0.
double tile_position(MpvPlayer& player);

// The tile's position, tile_position of its player, which its run of key
// seeks observes.
double observe_tile_position(Tile& tile);

// One reading pass: under the tile map's mutex, every tile in map order with
// its position, duration (media_duration) and playing state (is_playing).
// The reads are queued to the players (MpvQueuedReads) and waited for a
// short while: a player whose core does not answer in time is left out, and
// reported by the first pass after its answers came.
std::vector<TileStatus> sample_all_tiles(TileManager& manager);

// The page must hear a tile's statuses in the order they were read. The
// poller reads on its own thread and its statuses wait in the event loop's
// queue, while a key task on the loop's thread reads and sends at once: a
// status the poller read just before a key paused or sought the tile could
// reach the page after the key's own, and show the tile playing again, or
// back where it was. Used on the one thread that hands statuses over, this
// lets through only a status read after the last one let through for its tile.
class TileStatusOrder {
 public:
  bool is_news(const TileStatus& status);

 private:
  std::unordered_map<std::string, std::uint64_t> last_;
};

// Thread body: forever, sleep 100 ms, take one pass, then send each status
// through `sink` after the mutex is released. Never returns.
[[noreturn]] void tile_progress_poller(TileStatusSink sink, std::shared_ptr<TileManager> manager);

// Sends the active tile's status at once (after a key acted on it). An empty
// sink, no active tile, or an active tile no longer in the map: nothing is
// sent.
void sample_tile_status(TileManager& manager, const TileStatusSink& sink);

}  // namespace vexa
