#pragma once
// Tile rectangles: the screen clamp every stored rectangle goes through, and
// the logical-to-physical placement of a tile's surface.

#include <cstdint>

namespace vexa {

// Strip at the bottom of a tile, in logical pixels, left free for the page's
// control bar; the surface never covers it.
inline constexpr std::int32_t kTileControlStrip = 36;
inline constexpr std::int32_t kTileMinSize = 120;

struct TileRectI {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const TileRectI&, const TileRectI&) = default;
};

// Width and height limited to [120, max(screen, 120)], then x and y to
// [0, max(screen - size, 0)] with the new size.
TileRectI clamp_tile_rect(TileRectI rect, std::int32_t screen_width, std::int32_t screen_height);

// max(scale, 0.01); not a number counts as 0.01.
double floor_scale(double scale);

// v rounded half away from zero, saturated to the i32 range; not a number: 0.
std::int32_t round_to_i32(double v);

// The surface's rectangle in physical pixels: (x, y, width, max(height - 36, 1))
// times floor_scale(scale), each rounded by round_to_i32.
TileRectI surface_rect(TileRectI rect, double scale);

}  // namespace vexa
