/*
 * Checks how logical_screen_size turns a monitor's pixel size and scale factor into the area
 * offered to tiles, including scales that cannot be divided by sensibly and the case without a
 * monitor.
 */
#include "overlay/overlay_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vexa {
namespace {

TEST(LogicalScreenSize, MonitorOverItsScaleRoundedHalfAwayFromZero) {
  struct Case {
    platform::Monitor monitor;
    ScreenSize expected;
  };
  // A monitor is x, y, width, height and scale; the position does not affect the result. A scale
  // of 0 makes the quotient infinite, which has to saturate at the largest int32, and NaN has to
  // give 0, because a plain cast of either to an integer is undefined in C++.
  const Case cases[] = {
      {{0, 0, 1920, 1080, 1.0}, {1920, 1080}},
      {{1920, 0, 2560, 1440, 1.25}, {2048, 1152}},
      {{0, 0, 3840, 2160, 1.5}, {2560, 1440}},
      {{0, 0, 1366, 768, 1.25}, {1093, 614}},  // 1092.8 x 614.4
      {{0, 0, 1366, 768, 1.5}, {911, 512}},    // 910.67
      {{0, 0, 3, 5, 2.0}, {2, 3}},             // halves go up
      {{0, 0, 1920, 1080, 0.0}, {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()}},
      {{0, 0, 1920, 1080, std::nan("")}, {0, 0}},
  };
  for (const Case& c : cases) {
    const ScreenSize size = logical_screen_size(c.monitor);
    EXPECT_EQ(size.width, c.expected.width) << c.monitor.width << " at " << c.monitor.scale_factor;
    EXPECT_EQ(size.height, c.expected.height) << c.monitor.height << " at " << c.monitor.scale_factor;
  }
}

TEST(LogicalScreenSize, NoMonitorGivesTheDefaultTileArea) {
  const ScreenSize size = logical_screen_size(std::nullopt);
  EXPECT_EQ(size.width, 1920);
  EXPECT_EQ(size.height, 1080);
}

}  // namespace
}  // namespace vexa
