/*
 * Keeps the manager's scale as the bit pattern of a double in an atomic integer, so readers need
 * no mutex, and gathers lookups that other code makes on the tile registry. Both writers of the
 * scale floor it first, so scale() can return the stored value unchecked.
 */
#include "tile_manager.h"

#include <bit>

namespace vexa {

TileManager::TileManager(SurfaceHost& host, double scale, ScreenRect screen)
    : screen_rect(screen), host_(host), scale_bits_(std::bit_cast<std::uint64_t>(floor_scale(scale))) {}

double TileManager::scale() const { return std::bit_cast<double>(scale_bits_.load()); }

void TileManager::store_scale(double value) { scale_bits_.exchange(std::bit_cast<std::uint64_t>(floor_scale(value))); }

std::optional<std::string> active_tile_id(TileManager& manager) { return manager.active_id.copy(); }

Tile* find_tile(TileMap& tiles, const std::string& id) {
  auto it = tiles.find(id);
  return it == tiles.end() ? nullptr : it->second.get();
}

std::vector<x11::WindowId> tile_surfaces(TileManager& manager) {
  std::vector<x11::WindowId> surfaces;
  {
    auto tiles = manager.tile_map.lock();
    for (const auto& [id, tile] : *tiles) {
      if (tile->surface) surfaces.push_back(tile->surface.id());
    }
  }
  // The block above has released tile_map by now, because opening_surfaces must be locked alone;
  // the copy likewise ends its lock before left_to_process_end is taken.
  const std::vector<x11::WindowId> opening = manager.opening_surfaces.copy();
  surfaces.insert(surfaces.end(), opening.begin(), opening.end());
  // A surface whose player is still shutting down must outlive the player.
  auto left = manager.left_to_process_end.lock();
  for (const auto& tile : *left) {
    if (tile->surface) surfaces.push_back(tile->surface.id());
  }
  return surfaces;
}

}  // namespace vexa
