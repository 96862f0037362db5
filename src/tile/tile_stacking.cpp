#include "tile_stacking.h"

#include <algorithm>
#include <vector>

namespace vexa {

std::expected<void, TileError> activate_tile(TileManager& manager, const std::string& id) {
  {
    auto tiles = manager.tile_map.lock();
    if (!find_tile(*tiles, id)) return std::unexpected(TileError::not_found(id));
  }
  *manager.active_id.lock() = id;
  {
    auto order = manager.z_order.lock();
    if (auto it = std::ranges::find(*order, id); it != order->end()) order->erase(it);
    order->push_back(id);
  }
  return restack_tiles(manager);
}

std::expected<void, TileError> restack_tiles(TileManager& manager) {
  // Taken before the tile map: the two are never locked together.
  const std::vector<std::string> order = manager.z_order.copy();
  std::vector<x11::WindowId> top_first;
  {
    auto tiles = manager.tile_map.lock();
    if (tiles->empty()) return {};
    top_first.reserve(tiles->size());
    // Most recently activated first; an identifier listed twice stands where
    // it was activated last. A tile without a surface (being torn down) has
    // nothing to move.
    for (auto id = order.rbegin(); id != order.rend(); ++id) {
      Tile* tile = find_tile(*tiles, *id);
      if (!tile || !tile->surface) continue;
      const x11::WindowId surface = tile->surface.id();
      if (std::ranges::find(top_first, surface) == top_first.end()) top_first.push_back(surface);
    }
  }
  manager.host().stack_surfaces(top_first);
  return {};
}

}  // namespace vexa
