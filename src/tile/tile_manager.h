#pragma once
// The registry of the tiles on one overlay. Shared by reference (the overlay
// opening creates it; commands, key tasks, listeners and the status poller
// hold copies of the reference).
//
// Mutex order: z_order before active_id; tile_map before active_id and before
// screen_rect; active_id always innermost; tile_map and z_order never held
// together. Every libmpv call on a registered tile's player is made with
// tile_map held. None of these is held while the live tile surface list is
// locked.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "guarded.h"
#include "platform/x11/window_id.h"
#include "tile.h"
#include "tile_geometry.h"

namespace vexa {

// The tile area in logical pixels; x and y are always 0.
using ScreenRect = TileRectI;

// Layout, status and destroy_all_tiles walk the tiles in this map's
// iteration order, which is arbitrary; stacking follows z_order.
using TileMap = std::unordered_map<std::string, std::unique_ptr<Tile>>;

class TileManager {
 public:
  // `scale` is stored floored at 0.01 (not a number: 0.01).
  TileManager(x11::WindowId overlay, double scale, ScreenRect screen);
  TileManager(const TileManager&) = delete;
  TileManager& operator=(const TileManager&) = delete;

  // Order of activation, which is the stacking order of the surfaces: the
  // last element is the most recently activated, on top.
  Guarded<std::vector<std::string>> z_order;
  Guarded<std::optional<std::string>> active_id;
  // Parent of every tile surface.
  const x11::WindowId overlay_hwnd;

  // Physical pixels per logical pixel, never below 0.01.
  double scale() const;
  // Stores floor_scale(value) by atomic exchange.
  void store_scale(double value);

  Guarded<TileMap> tile_map;
  Guarded<ScreenRect> screen_rect;

 private:
  std::atomic<std::uint64_t> scale_bits_;
};

// A copy of active_id, taken under its mutex.
std::optional<std::string> active_tile_id(TileManager& manager);

// The tile registered under `id` in a locked map, or nullptr.
Tile* find_tile(TileMap& tiles, const std::string& id);

}  // namespace vexa
