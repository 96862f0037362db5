#include "tile_playback.h"

#include "mpv/mpv_tile_ops.h"

namespace vexa {

std::expected<bool, TileError> toggle_tile_playback(TileManager& manager, const std::string& id) {
  auto tiles = manager.tile_map.lock();
  Tile* tile = find_tile(*tiles, id);
  if (!tile) return std::unexpected(TileError::not_found(id));
  if (auto cycled = mpv_command_text(tile->mpv, "cycle", {"pause"}); !cycled)
    return std::unexpected(TileError::mpv(MpvCallError::from_library(cycled.error())));
  return is_playing(tile->mpv);
}

}  // namespace vexa
