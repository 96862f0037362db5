/*
 * Holds one process-wide list of window ids behind a mutex; readers get copies, which a later
 * replacement leaves as they were.
 */
#include "tile_surface_list.h"

#include <mutex>
#include <utility>

namespace vexa {

namespace {
std::mutex live_surfaces_mutex;
std::vector<x11::WindowId> live_surfaces;
}  // namespace

std::vector<x11::WindowId> child_surface_snapshot() {
  std::lock_guard lock(live_surfaces_mutex);
  return live_surfaces;
}

void store_tile_surfaces(std::vector<x11::WindowId> surfaces) {
  std::lock_guard lock(live_surfaces_mutex);
  live_surfaces = std::move(surfaces);
}

}  // namespace vexa
