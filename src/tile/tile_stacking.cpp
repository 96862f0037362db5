#include "tile_stacking.h"

#include <algorithm>
#include <string>
#include <utility>

#include "overlay/layering.h"
#include "overlay/tile_surface_list.h"

namespace vexa {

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
      if (std::find(top_first.begin(), top_first.end(), surface) == top_first.end()) top_first.push_back(surface);
    }
  }
  // Beneath all the overlay's other children, the first highest.
  raise_non_surface_children(manager.overlay_hwnd, top_first);
  return {};
}

void prune_tile_surfaces(TileManager& manager) {
  std::vector<x11::WindowId> keep = list_tile_surfaces(manager);
  store_tile_surfaces(std::move(keep));
  // The surfaces of tiles still being created are no strays either.
  destroy_orphan_child_surfaces(manager.overlay_hwnd, child_surface_snapshot());
}

std::vector<x11::WindowId> list_tile_surfaces(TileManager& manager) {
  std::vector<x11::WindowId> surfaces;
  auto tiles = manager.tile_map.lock();
  for (const auto& [id, tile] : *tiles) {
    if (tile->surface) surfaces.push_back(tile->surface.id());
  }
  return surfaces;
}

}  // namespace vexa
