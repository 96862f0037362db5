/*
 * Makes an existing tile the active one and moves its id to the back of z_order, the most recent
 * place, then restacks; each mutex is released before the next step.
 */
#include <algorithm>

#include "tile_lifecycle.h"
#include "tile_stacking.h"

namespace vexa {

std::expected<void, TileError> activate_tile(TileManager& manager, const std::string& id) {
  {
    auto tiles = manager.tile_map.lock();
    if (!find_tile(*tiles, id)) return std::unexpected(TileError::not_found(id));
  }
  *manager.active_id.lock() = id;
  {
    auto order = manager.z_order.lock();
    // Erased before it is appended, so activating a tile again does not list it twice.
    if (auto it = std::find(order->begin(), order->end(), id); it != order->end()) order->erase(it);
    order->push_back(id);
  }
  return restack_tiles(manager);
}

}  // namespace vexa
