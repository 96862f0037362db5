/*
 * Checks the tile arithmetic with tables of input and expected rectangles, mixing ordinary sizes
 * with int32 limits, NaN and infinity. Clamping works in the screen's own units, while
 * surface_rect takes a height off the bottom and then scales. The last test pins the rounding and
 * scale floor that the surface rows also show.
 */
#include "tile/tile_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vexa {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct ClampCase {
  TileRectI in;
  std::int32_t sw, sh;
  TileRectI out;
};

// Size is settled before position: 3000 wide is cut to 1920, which forces x to 0, and y 990
// becomes 1080 - 200 = 880. The minimum of 120 beats the screen size, so a 100x100 screen still
// gets a 120x120 tile at the origin.
TEST(TileGeometry, ClampKeepsTilesOnScreenAndAtLeast120) {
  const ClampCase cases[] = {
      {{-10, -10, 50, 50}, 1920, 1080, {0, 0, 120, 120}},
      {{500, 990, 3000, 200}, 1920, 1080, {0, 880, 1920, 200}},
      {{1000, 500, 800, 450}, 1280, 720, {480, 270, 800, 450}},
      {{40, 30, 800, 450}, 100, 100, {0, 0, 120, 120}},  // screen smaller than a tile
      {{kMax, kMin, kMax, kMin}, 1920, 1080, {0, 0, 1920, 120}},
      {{kMin, kMax, 400, 300}, kMax, kMax, {0, kMax - 300, 400, 300}},
      {{5, 5, 200, 200}, kMin, 0, {0, 0, 120, 120}},  // a negative screen counts as none
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clamp_tile_rect(c.in, c.sw, c.sh), c.out)
        << c.in.x << "," << c.in.y << " " << c.in.width << "x" << c.in.height << " on " << c.sw << "x" << c.sh;
  }
}

// The strip is 36 logical pixels, taken off before scaling: (300 - 36) * 1.5 = 396. With an
// infinite scale, 0 * inf is NaN and rounds to 0, while 1 * inf saturates at kMax.
TEST(TileGeometry, SurfaceLeavesTheControlStripAndScalesToPhysicalPixels) {
  struct Case {
    TileRectI in;
    double scale;
    TileRectI out;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {{10, 20, 400, 300}, 1.0, {10, 20, 400, 264}},
      {{10, 20, 400, 300}, 1.5, {15, 30, 600, 396}},
      {{10, 20, 400, 300}, 2.0, {20, 40, 800, 528}},
      {{0, 0, 120, 30}, 2.0, {0, 0, 240, 2}},     // at least one logical pixel high
      {{1, 1, 1, 1}, 0.5, {1, 1, 1, 1}},          // halves away from zero
      {{100, 100, 100, 136}, 0.0, {1, 1, 1, 1}},  // scale floored at 0.01
      {{100, 100, 100, 136}, -3.0, {1, 1, 1, 1}},
      {{100, 100, 100, 136}, nan, {1, 1, 1, 1}},
      {{kMax, kMin, 10, 100}, 4.0, {kMax, kMin, 40, 256}},  // saturated
      {{0, 1, 10, 100}, inf, {0, kMax, kMax, kMax}},
      {{0, 0, 10, kMin}, 1.0, {0, 0, 10, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(surface_rect(c.in, c.scale), c.out)
        << c.in.x << "," << c.in.y << " " << c.in.width << "x" << c.in.height << " at " << c.scale;
  }
}

TEST(TileGeometry, RoundingAndScaleFloor) {
  EXPECT_EQ(round_to_i32(2.5), 3);
  EXPECT_EQ(round_to_i32(-2.5), -3);
  EXPECT_EQ(round_to_i32(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(round_to_i32(1e300), kMax);
  EXPECT_EQ(round_to_i32(-1e300), kMin);
  EXPECT_EQ(floor_scale(0.005), 0.01);
  EXPECT_EQ(floor_scale(std::numeric_limits<double>::quiet_NaN()), 0.01);
  EXPECT_EQ(floor_scale(1.25), 1.25);
}

}  // namespace
}  // namespace vexa
