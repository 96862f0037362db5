#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "mpv/mpv_tile_ops.h"
#include "platform/process_memory.h"
#include "platform/worker_pool.h"
#include "tile_lifecycle.h"
#include "tile_stacking.h"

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
  manager.host().tiles_removed(none_left);
  return {};
}

namespace {

// The players being released side by side, and which of them are done.
struct Releases {
  std::mutex mutex;
  std::condition_variable done;
  std::vector<std::size_t> released;  // indices not yet seen by the waiter
};

}  // namespace

void destroy_all_tiles(TileManager& manager, std::optional<std::chrono::milliseconds> limit) {
  // Every picture leaves the screen at once, those of tiles still being
  // created included, before the first player is released.
  manager.host().hide_surfaces(tile_surfaces(manager));
  std::vector<std::unique_ptr<Tile>> removed;
  {
    auto tiles = manager.tile_map.lock();
    for (auto& [id, tile] : *tiles) removed.push_back(std::move(tile));
    tiles->clear();
  }
  {
    auto order = manager.z_order.lock();
    order->clear();
    *manager.active_id.lock() = std::nullopt;
  }
  if (removed.empty()) return;

  // A libmpv instance can take long to shut down (its video output's last
  // frame, its audio device), so the players go on workers side by side and
  // each surface goes here once its player has let go of it.
  auto releases = std::make_shared<Releases>();
  for (std::size_t i = 0; i < removed.size(); ++i) {
    platform::spawn_worker_task([releases, i, player = std::move(removed[i]->mpv)]() mutable {
      stop_and_drop_player(std::move(player));
      std::lock_guard lock(releases->mutex);
      releases->released.push_back(i);
      releases->done.notify_one();
    });
  }
  const auto deadline = std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds::zero());
  std::size_t left = removed.size();
  while (left > 0) {
    std::vector<std::size_t> released;
    {
      std::unique_lock lock(releases->mutex);
      auto ready = [&] { return !releases->released.empty(); };
      if (!limit) {
        releases->done.wait(lock, ready);
      } else if (!releases->done.wait_until(lock, deadline, ready)) {
        break;
      }
      released.swap(releases->released);
    }
    for (std::size_t i : released) removed[i].reset();
    left -= released.size();
  }
  std::vector<x11::WindowId> set_aside;
  {
    auto kept = manager.left_to_process_end.lock();
    for (auto& tile : removed) {
      if (!tile) continue;
      if (tile->surface) set_aside.push_back(tile->surface.id());
      kept->push_back(std::move(tile));
    }
  }
  // The overlay closes after this; its children would go with it, and a
  // player whose video window is destroyed while it is still shutting down
  // runs into X errors, which its library reports through the process-wide
  // handler (by default, exit(1)).
  if (!set_aside.empty()) manager.host().set_aside_surfaces(set_aside);
  platform::return_free_memory();

  manager.host().tiles_removed(true);
}

}  // namespace vexa
