/*
 * Keeps two lists of X windows, live and still opening, under one mutex, so that a snapshot shows
 * both at the same moment. The live list is replaced whole, the opening list changes one window at
 * a time.
 */
#include "tile_surface_list.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace vexa {

namespace {
std::mutex live_surfaces_mutex;
std::vector<x11::WindowId> live_surfaces;
std::vector<x11::WindowId> opening_surfaces;
}  // namespace

std::vector<x11::WindowId> child_surface_snapshot() {
  std::lock_guard lock(live_surfaces_mutex);
  std::vector<x11::WindowId> keep = live_surfaces;
  // A surface present in both lists appears twice in the copy.
  keep.insert(keep.end(), opening_surfaces.begin(), opening_surfaces.end());
  return keep;
}

void store_tile_surfaces(std::vector<x11::WindowId> surfaces) {
  std::lock_guard lock(live_surfaces_mutex);
  live_surfaces = std::move(surfaces);
}

void add_opening_surface(x11::WindowId surface) {
  std::lock_guard lock(live_surfaces_mutex);
  opening_surfaces.push_back(surface);
}

void remove_opening_surface(x11::WindowId surface) {
  std::lock_guard lock(live_surfaces_mutex);
  // Takes out one occurrence: a surface added twice needs two removals, and an unlisted one is
  // ignored.
  if (auto it = std::ranges::find(opening_surfaces, surface); it != opening_surfaces.end()) opening_surfaces.erase(it);
}

}  // namespace vexa
