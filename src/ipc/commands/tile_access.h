#pragma once
// The shape every tile command body shares: find the tile under the tile
// map's mutex, work on it while the mutex is held, and turn libmpv failures
// into the tile error the page is shown.

#include <expected>
#include <string>
#include <utility>

#include "mpv/mpv_error.h"
#include "mpv/mpv_player.h"
#include "tile/tile_error.h"
#include "tile/tile_manager.h"

namespace vexa {

// Calls `body(tile)` with the tile map locked; NotFound {id} when no tile has
// that identifier (nothing runs). `body` returns std::expected<T, TileError>.
template <class Body>
auto with_tile(TileManager& manager, const std::string& id, Body&& body) -> decltype(body(std::declval<Tile&>())) {
  auto tiles = manager.tile_map.lock();
  Tile* tile = find_tile(*tiles, id);
  if (!tile) return std::unexpected(TileError::not_found(id));
  return std::forward<Body>(body)(*tile);
}

inline std::expected<void, TileError> as_tile_result(std::expected<void, MpvCallError> done) {
  if (!done) return std::unexpected(TileError::mpv(std::move(done).error()));
  return {};
}

inline std::expected<void, TileError> as_tile_result(std::expected<void, LibmpvError> done) {
  if (!done) return std::unexpected(TileError::mpv(MpvCallError::from_library(done.error())));
  return {};
}

}  // namespace vexa
