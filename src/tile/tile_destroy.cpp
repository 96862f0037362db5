#include <algorithm>
#include <memory>
#include <vector>

#include "mpv_tile_ops.h"
#include "platform/process_memory.h"
#include "tile_lifecycle.h"
#include "tile_stacking.h"
#include "window/passthrough.h"
#include "window/passthrough_state.h"

namespace vexa {

std::expected<void, TileError> destroy_tile(TileManager& manager, const std::string& id) {
  std::unique_ptr<Tile> removed;
  {
    auto tiles = manager.tile_map.lock();
    auto it = tiles->find(id);
    if (it == tiles->end()) return std::unexpected(TileError::not_found(id));
    removed = std::move(it->second);
    tiles->erase(it);
  }
  {
    auto order = manager.z_order.lock();
    std::erase(*order, id);
    auto active = manager.active_id.lock();
    if (*active == id) *active = order->empty() ? std::nullopt : std::optional<std::string>(order->back());
  }
  const bool none_left = manager.tile_map.lock()->empty();

  // The player is stopped and detached, and its instance ended, before the
  // surface goes (see ~Tile: libmpv's video output must not outlive its window).
  stop_and_drop_player(std::move(removed->mpv));
  destroy_child_surface(removed->surface);
  removed.reset();
  // What the instance's threads freed goes back to the system, not only to
  // the allocator.
  platform::return_free_memory();

  (void)restack_tiles(manager);
  prune_tile_surfaces(manager);
  passthrough_epoch.fetch_add(1);
  drag_active.exchange(false);
  (void)refresh_child_windows(list_tile_surfaces(manager));
  if (none_left) (void)apply_passthrough_flag(passthrough_enabled.load());
  return {};
}

void destroy_all_tiles(TileManager& manager) {
  std::vector<std::string> ids;
  {
    auto tiles = manager.tile_map.lock();
    for (const auto& [id, tile] : *tiles) ids.push_back(id);
  }
  for (const std::string& id : ids) (void)destroy_tile(manager, id);
}

}  // namespace vexa
