#pragma once
// The registry of the tiles on one overlay, and the tile rules: creation and
// removal, activation and stacking, placement, the view, playback, the A-B
// loop and status sampling each have a header of their own beside this one.
// Shared by reference: the overlay creates it when it opens; commands, key
// tasks, listeners and the status poller reach it through the overlay.
//
// Mutex order: z_order before active_id; tile_map before active_id and before
// screen_rect; active_id always innermost; tile_map and z_order never held
// together; opening_surfaces and left_to_process_end are only ever held alone. Every libmpv call on a
// registered tile's player is made with tile_map held.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "guarded.h"
#include "platform/x11/window_id.h"
#include "surface_host.h"
#include "tile.h"
#include "tile_error.h"
#include "tile_geometry.h"

namespace vexa {

// The tile area in logical pixels; x and y are always 0.
using ScreenRect = TileRectI;

// Layout, status and destroy_all_tiles walk the tiles in this map's
// iteration order, which is arbitrary; stacking follows z_order.
using TileMap = std::unordered_map<std::string, std::unique_ptr<Tile>>;

// How long a call on a registered tile's player waits for its answer (see
// MpvPlayer::answer_within). One held up for longer fails with NoAnswer ("the
// player is not answering"), and every later call at once, until it answers
// again. A core that is only slow must not be given up on: on a machine loaded
// many times over, a resize drawn with software OpenGL has kept one busy for
// more than ten seconds. One held up by a sound server that hangs must be:
// libpulse gives up on each request only after half a minute, and the overlay
// waits meanwhile.
inline constexpr std::chrono::milliseconds kTileAnswerLimit{20000};

class TileManager {
 public:
  // `scale` is stored floored at 0.01 (not a number: 0.01). The host must
  // outlive the manager.
  TileManager(SurfaceHost& host, double scale, ScreenRect screen);
  TileManager(const TileManager&) = delete;
  TileManager& operator=(const TileManager&) = delete;

  SurfaceHost& host() const { return host_; }

  // Order of activation, which is the stacking order of the surfaces: the
  // last element is the most recently activated, on top.
  Guarded<std::vector<std::string>> z_order;
  Guarded<std::optional<std::string>> active_id;
  Guarded<TileMap> tile_map;
  Guarded<ScreenRect> screen_rect;
  // The surfaces of tiles still being created: no tile owns them yet, but
  // they are the program's (hidden with the tiles, switched with
  // click-through).
  Guarded<std::vector<x11::WindowId>> opening_surfaces;
  // Tiles whose player was still shutting down when leaving stopped waiting
  // for it: their (hidden) surfaces must outlive the player, so they stay
  // until the process ends, which follows at once.
  Guarded<std::vector<std::unique_ptr<Tile>>> left_to_process_end;
  // The answer limit of the players of tiles created from now on.
  std::atomic<std::chrono::milliseconds> answer_limit{kTileAnswerLimit};

  // Physical pixels per logical pixel, never below 0.01.
  double scale() const;
  // Stores floor_scale(value) by atomic exchange.
  void store_scale(double value);

  // Surfaces are named "vexaplayerqzv-child-{n}"; n counts every surface this
  // manager made, from 0.
  std::uint64_t next_surface_number() { return surface_numbers_.fetch_add(1); }

  // The number of the next status reading (TileStatus::reading), taken with
  // tile_map held so that the numbers follow the readings' order; from 1.
  std::uint64_t next_status_reading() { return status_readings_.fetch_add(1) + 1; }

 private:
  SurfaceHost& host_;
  std::atomic<std::uint64_t> scale_bits_;
  std::atomic<std::uint64_t> surface_numbers_{0};
  std::atomic<std::uint64_t> status_readings_{0};
};

// A copy of active_id, taken under its mutex.
std::optional<std::string> active_tile_id(TileManager& manager);

// The tile registered under `id` in a locked map, or nullptr.
Tile* find_tile(TileMap& tiles, const std::string& id);

// Every tile surface that exists for the manager: those of the registered
// tiles (in the map's order), of tiles still being created and of tiles left
// to the process's end.
std::vector<x11::WindowId> tile_surfaces(TileManager& manager);

// Calls `body(tile)` with the tile map locked; NotFound {id} when no tile has
// that identifier (nothing runs). `body` returns std::expected<T, TileError>.
template <class Body>
auto with_tile(TileManager& manager, const std::string& id, Body&& body) -> decltype(body(std::declval<Tile&>())) {
  auto tiles = manager.tile_map.lock();
  Tile* tile = find_tile(*tiles, id);
  if (!tile) return std::unexpected(TileError::not_found(id));
  return std::forward<Body>(body)(*tile);
}

}  // namespace vexa
