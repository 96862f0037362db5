// The overlay before it has been opened, the one opening it keeps, and the
// tile area it offers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "overlay/overlay.h"
#include "overlay/passthrough.h"
#include "overlay/write_once_slot.h"
#include "recorded_page_events.h"

namespace vexa {
namespace {

// Builds an overlay on which adopt has not been called, with a page event sink from the test
// support code in place of a real page.
std::shared_ptr<Overlay> unopened() {
  return std::make_shared<Overlay>(std::make_unique<test_support::RecordedPageEvents>());
}

TEST(Overlay, StartsUnopenedWithItsInitialFlags) {
  auto overlay = unopened();
  EXPECT_EQ(overlay->opened(), nullptr);
  EXPECT_EQ(overlay->tiles(), nullptr);
  EXPECT_FALSE(overlay->passthrough_enabled.load());
  EXPECT_FALSE(overlay->keyboard_hook_running.load());
  EXPECT_TRUE(overlay->emergency_stop_flag.load());
  EXPECT_FALSE(overlay->dialog_open.load());
  EXPECT_EQ(overlay->overlay_scale.load(), 1.0);
  // Listing surfaces has to work before opening too, giving an empty list and not an error.
  EXPECT_TRUE(known_surfaces(*overlay).empty());
}

TEST(Overlay, TheFirstOpeningStays) {
  auto overlay = unopened();
  // A null window is enough here, as the test looks only at the stored id and the tile manager.
  // The scale 0.005 lies below the floor, so the tiles report 0.01.
  ASSERT_TRUE(overlay->adopt(nullptr, 7, 0.005, ScreenRect{0, 0, 800, 600}, std::nullopt));
  ASSERT_NE(overlay->opened(), nullptr);
  const auto tiles = overlay->tiles();
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->scale(), 0.01);  // floored
  // Every argument that can be seen afterwards differs from the first call, so a partial overwrite
  // would show as id 8. Comparing the tiles pointer also proves that the refused call did not
  // build a new manager.
  EXPECT_FALSE(overlay->adopt(nullptr, 8, 2.0, ScreenRect{0, 0, 1, 1}, std::nullopt));
  EXPECT_EQ(overlay->opened()->xid, 7u);
  EXPECT_EQ(overlay->tiles(), tiles);
}

TEST(WriteOnceSlot, FirstOfferWinsAndALaterOneIsReleased) {
  WriteOnceSlot<std::shared_ptr<int>> slot;
  auto first = std::make_shared<int>(1);
  auto second = std::make_shared<int>(2);
  EXPECT_TRUE(slot.offer(first));
  EXPECT_FALSE(slot.offer(second));
  ASSERT_NE(slot.get(), nullptr);
  EXPECT_EQ(**slot.get(), 1);
  // The two references are the local variable and the copy in the slot.
  EXPECT_EQ(first.use_count(), 2);
  EXPECT_EQ(second.use_count(), 1);  // the dropped offer holds no reference
}

TEST(Overlay, ClickThroughBeforeOpeningFailsAfterChangingTheState) {
  auto overlay = unopened();
  // Set beforehand so that the check below can tell clearing the drag from never having had one.
  overlay->drag_active = true;
  // The flag, the epoch and the drag state change before the missing window is noticed. The call
  // therefore reports an error although click-through is now recorded as on, and a caller must not
  // take the error to mean that nothing happened.
  auto applied = apply_passthrough_flag(*overlay, true);
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(), "main window not initialized");
  EXPECT_TRUE(overlay->passthrough_enabled.load());
  // The overlay is new, so one call brings the count to exactly 1.
  EXPECT_EQ(overlay->passthrough_epoch.load(), 1u);
  EXPECT_FALSE(overlay->drag_active.load());

  EXPECT_EQ(apply_passthrough_to_surfaces(*overlay, false).error(), "main window not initialized");
  EXPECT_EQ(refresh_child_windows(*overlay, {}).error(), "main window not initialized");
  EXPECT_EQ(overlay->passthrough_epoch.load(), 1u);  // only the flag applier counts
}

TEST(LogicalScreenSize, MonitorOverItsScaleRoundedHalfAwayFromZero) {
  struct Case {
    platform::Monitor monitor;
    ScreenSize expected;
  };
  // Each monitor is x, y, width, height and scale. Zero and NaN scales are included because their
  // quotients do not fit an integer: the first has to saturate and the second has to become 0.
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

// Without a monitor there is nothing to divide, so a fixed size stands in.
TEST(LogicalScreenSize, NoMonitorGivesTheDefaultTileArea) {
  const ScreenSize size = logical_screen_size(std::nullopt);
  EXPECT_EQ(size.width, 1920);
  EXPECT_EQ(size.height, 1080);
}

}  // namespace
}  // namespace vexa
