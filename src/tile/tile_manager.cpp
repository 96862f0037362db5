#include "tile_manager.h"

#include <bit>

namespace vexa {

TileManager::TileManager(x11::WindowId overlay, double scale, ScreenRect screen)
    : overlay_hwnd(overlay), screen_rect(screen), scale_bits_(std::bit_cast<std::uint64_t>(floor_scale(scale))) {}

double TileManager::scale() const { return std::bit_cast<double>(scale_bits_.load()); }

void TileManager::store_scale(double value) {
  scale_bits_.exchange(std::bit_cast<std::uint64_t>(floor_scale(value)));
}

std::optional<std::string> active_tile_id(TileManager& manager) { return manager.active_id.copy(); }

Tile* find_tile(TileMap& tiles, const std::string& id) {
  auto it = tiles.find(id);
  return it == tiles.end() ? nullptr : it->second.get();
}

}  // namespace vexa
