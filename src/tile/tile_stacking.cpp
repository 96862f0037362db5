#include "tile_stacking.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/x11/window_control.hpp"
#include "window/layering.h"
#include "window/tile_surface_list.h"
#include "window/x_connection.h"

namespace vexa {

std::expected<void, TileError> restack_tiles(TileManager& manager) {
  std::vector<x11::WindowId> surfaces;
  std::optional<x11::WindowId> active_surface;
  {
    auto tiles = manager.tile_map.lock();
    const std::optional<std::string> active = manager.active_id.copy();
    surfaces.reserve(tiles->size());
    for (const auto& [id, tile] : *tiles) surfaces.push_back(tile->surface.id());
    if (active) {
      if (Tile* tile = find_tile(*tiles, *active)) active_surface = tile->surface.id();
    }
  }
  if (surfaces.empty()) return {};
  if (x11::XDisplay* display = thread_x_display()) {
    // A tile without a surface (being torn down) has nothing to move.
    for (x11::WindowId surface : surfaces) {
      if (surface) (void)x11::lower_window(*display, surface);
    }
    if (active_surface && *active_surface) (void)x11::raise_window(*display, *active_surface);
  }
  raise_non_surface_children(manager.overlay_hwnd);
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
