/*
 * Changes the view fields of a tile and passes them to its player. The setters refuse an expanded
 * tile, write the fields and then send, so the new values stay stored when the send fails.
 * Rotation and zoom resend the whole view because each may also change the pan. The nudge runs the
 * other way: the player moves first, and its limited answer is stored last.
 */
#include "tile_view.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "mpv/format_f64.h"
#include "mpv/mpv_tile_ops.h"

namespace vexa {
namespace {

constexpr const char* kPanRule = "cannot pan expanded tile";

// Needs a zoom of at least 100: below that the limit is negative, and std::clamp with reversed
// bounds is undefined. The callers test the zoom first.
double limit_pan(double value, std::int32_t zoom_percent) {
  const double limit = pan_limit(zoom_percent);
  return std::clamp(value, -limit, limit);
}

// One "add video-pan-… step" unless the step is too small to move the pan.
std::expected<void, TileError> add_pan(Tile& tile, const char* property, double step) {
  // Negated so that a NaN step, whose comparison is false, is skipped too and counts as success.
  if (!(std::fabs(step) > DBL_EPSILON)) return {};
  return as_tile_result(mpv_command_text(tile.mpv, "add", {property, format_f64(step)}));
}

// A failed or non-finite read counts as 0, so the nudge carries on from a centred pan.
double read_pan(Tile& tile, const char* property) {
  auto value = mpv_get_double(tile.mpv, property);
  return value && std::isfinite(*value) ? *value : 0.0;
}

}  // namespace

std::expected<void, TileError> send_tile_view(Tile& tile) {
  return as_tile_result(apply_view_transform(tile.mpv, tile.rotation, tile.zoom_percent, tile.pan_x, tile.pan_y));
}

// At zoom 200, s is 2 and the limit 1 / 4 = 0.25; at 500 it is 4 / 10 = 0.4.
double pan_limit(std::int32_t zoom_percent) {
  const double s = static_cast<double>(zoom_percent) / 100.0;
  return (s + -1.0) / (s + s);
}

std::expected<void, TileError> tile_set_rotation(TileManager& manager, const std::string& id, double degrees) {
  return with_tile(manager, id, [&](Tile& tile) -> std::expected<void, TileError> {
    if (tile.expanded) return std::unexpected(TileError::native("cannot rotate expanded tile"));
    tile.rotation = degrees;
    tile.pan_x = 0;
    tile.pan_y = 0;
    return send_tile_view(tile);
  });
}

std::expected<void, TileError> tile_set_zoom(TileManager& manager, const std::string& id, std::int32_t zoom_percent) {
  return with_tile(manager, id, [&](Tile& tile) -> std::expected<void, TileError> {
    if (tile.expanded) return std::unexpected(TileError::native("cannot zoom expanded tile"));
    const std::int32_t z = std::clamp(zoom_percent, 20, 500);
    tile.zoom_percent = z;
    if (z > 100) {
      // A smaller zoom has a narrower limit: going from 200 to 150 pulls a pan of 0.25 in to 0.5 /
      // 3, about 0.167.
      tile.pan_x = limit_pan(tile.pan_x, z);
      tile.pan_y = limit_pan(tile.pan_y, z);
    } else {
      tile.pan_x = 0;
      tile.pan_y = 0;
    }
    return send_tile_view(tile);
  });
}

std::expected<void, TileError> tile_set_pan(TileManager& manager, const std::string& id, double pan_x, double pan_y) {
  return with_tile(manager, id, [&](Tile& tile) -> std::expected<void, TileError> {
    if (tile.expanded) return std::unexpected(TileError::native(kPanRule));
    const std::int32_t z = tile.zoom_percent;
    tile.pan_x = z > 100 ? limit_pan(pan_x, z) : 0.0;
    tile.pan_y = z > 100 ? limit_pan(pan_y, z) : 0.0;
    return as_tile_result(set_video_pan(tile.mpv, tile.pan_x, tile.pan_y));
  });
}

std::expected<PanOffset, TileError> tile_nudge_pan(TileManager& manager, const std::string& id, double dx, double dy) {
  return with_tile(manager, id, [&](Tile& tile) -> std::expected<PanOffset, TileError> {
    if (tile.expanded) return std::unexpected(TileError::native(kPanRule));
    const std::int32_t z = tile.zoom_percent;
    if (z <= 100) {
      tile.pan_x = 0;
      tile.pan_y = 0;
      return PanOffset{0, 0};
    }
    if (auto added = add_pan(tile, "video-pan-x", dx); !added) return std::unexpected(added.error());
    if (auto added = add_pan(tile, "video-pan-y", dy); !added) return std::unexpected(added.error());
    // At zoom 200, a player pan of 0.2 nudged by 0.1 reads back as 0.3 and is limited to 0.25.
    const double x = limit_pan(read_pan(tile, "video-pan-x"), z);
    const double y = limit_pan(read_pan(tile, "video-pan-y"), z);
    if (auto sent = as_tile_result(set_video_pan(tile.mpv, x, y)); !sent) return std::unexpected(sent.error());
    tile.pan_x = x;
    tile.pan_y = y;
    return PanOffset{x, y};
  });
}

}  // namespace vexa
