// The overlay before it has been opened, and the one opening it keeps.
#include <gtest/gtest.h>

#include <memory>

#include "overlay/overlay.h"
#include "overlay/passthrough.h"
#include "overlay/write_once_slot.h"

namespace vexa {
namespace {

// Takes no events: nothing here sends one.
class NoEvents final : public PageEvents {
 public:
  void passthrough_changed(bool) override {}
  void drag_hint(std::optional<std::string_view>) override {}
  void file_drop(const FileDrop&) override {}
  void screen_changed(const ScreenSize&) override {}
  void tile_status(const TileStatus&) override {}
};

std::shared_ptr<Overlay> unopened() { return std::make_shared<Overlay>(std::make_unique<NoEvents>()); }

TEST(Overlay, StartsUnopenedWithItsInitialFlags) {
  auto overlay = unopened();
  EXPECT_EQ(overlay->opened(), nullptr);
  EXPECT_EQ(overlay->tiles(), nullptr);
  EXPECT_FALSE(overlay->passthrough_enabled.load());
  EXPECT_FALSE(overlay->keyboard_hook_running.load());
  EXPECT_TRUE(overlay->emergency_stop_flag.load());
  EXPECT_FALSE(overlay->dialog_open.load());
  EXPECT_EQ(overlay->overlay_scale.load(), 1.0);
  EXPECT_TRUE(known_surfaces(*overlay).empty());
}

TEST(Overlay, TheFirstOpeningStays) {
  auto overlay = unopened();
  ASSERT_TRUE(overlay->adopt(nullptr, 7, 0.005, ScreenRect{0, 0, 800, 600}, std::nullopt));
  ASSERT_NE(overlay->opened(), nullptr);
  const auto tiles = overlay->tiles();
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->scale(), 0.01);  // floored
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
  EXPECT_EQ(first.use_count(), 2);
  EXPECT_EQ(second.use_count(), 1);  // the dropped offer holds no reference
}

TEST(Overlay, ClickThroughBeforeOpeningFailsAfterChangingTheState) {
  auto overlay = unopened();
  overlay->drag_active = true;
  auto applied = apply_passthrough_flag(*overlay, true);
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(), "main window not initialized");
  EXPECT_TRUE(overlay->passthrough_enabled.load());
  EXPECT_EQ(overlay->passthrough_epoch.load(), 1u);
  EXPECT_FALSE(overlay->drag_active.load());

  EXPECT_EQ(apply_passthrough_to_surfaces(*overlay, false).error(), "main window not initialized");
  EXPECT_EQ(refresh_child_windows(*overlay, {}).error(), "main window not initialized");
  EXPECT_EQ(overlay->passthrough_epoch.load(), 1u);  // only the flag applier counts
}

}  // namespace
}  // namespace vexa
