/*
 * Plain arithmetic without shared state: clamp_tile_rect keeps a logical rectangle on the screen,
 * and surface_rect converts one to physical pixels by way of floor_scale and round_to_i32.
 */
#include "tile_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vexa {

TileRectI clamp_tile_rect(TileRectI rect, std::int32_t sw, std::int32_t sh) {
  TileRectI out;
  // std::clamp needs its upper bound not below its lower one, hence the max: on a screen 100 wide
  // the tile is still 120 wide, and x becomes 0.
  out.width = std::clamp(rect.width, kTileMinSize, std::max(sw, kTileMinSize));
  out.height = std::clamp(rect.height, kTileMinSize, std::max(sh, kTileMinSize));
  // Differences in 64 bits: a screen near the i32 limits must not wrap.
  auto upper = [](std::int32_t screen, std::int32_t size) {
    return static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{screen} - size, 0));
  };
  out.x = std::clamp(rect.x, 0, upper(sw, out.width));
  out.y = std::clamp(rect.y, 0, upper(sh, out.height));
  return out;
}

double floor_scale(double scale) {
  // Tested apart because std::max(scale, 0.01) would hand a NaN back.
  if (std::isnan(scale)) return 0.01;
  return std::max(scale, 0.01);
}

std::int32_t round_to_i32(double v) {
  if (std::isnan(v)) return 0;
  double r = std::round(v);
  // Both limits are tested before the cast, since casting a double outside the i32 range is
  // undefined.
  if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

TileRectI surface_rect(TileRectI rect, double scale) {
  double s = floor_scale(scale);
  std::int32_t strip_free =
      static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{rect.height} - kTileControlStrip, 1));
  // For example (10, 20, 640, 360) at scale 1.5 leaves 324 of the height and gives (15, 30, 960,
  // 486).
  return TileRectI{round_to_i32(rect.x * s), round_to_i32(rect.y * s), round_to_i32(rect.width * s),
                   round_to_i32(strip_free * s)};
}

}  // namespace vexa
