// The process-wide slots and flags before the overlay has been opened. This
// executable never fills main_window_slot, so it sees the state of a process
// whose overlay is not open yet.
#include <gtest/gtest.h>

#include <memory>

#include "overlay/overlay_state.h"
#include "overlay/passthrough.h"
#include "overlay/passthrough_state.h"
#include "overlay/write_once_slot.h"

namespace vexa {
namespace {

TEST(OverlayState, StartsEmptyWithItsInitialFlags) {
  EXPECT_EQ(main_window_slot.get(), nullptr);
  EXPECT_EQ(input_app_handle.get(), nullptr);
  EXPECT_EQ(hook_app_handle.get(), nullptr);
  EXPECT_EQ(main_hwnd_slot.get(), nullptr);
  EXPECT_EQ(hotkey_tile_manager.get(), nullptr);
  EXPECT_EQ(hook_tile_manager.get(), nullptr);
  EXPECT_FALSE(keyboard_hook_running.load());
  EXPECT_TRUE(emergency_stop_flag.load());
  EXPECT_FALSE(dialog_open.load());
  EXPECT_EQ(load_overlay_scale(), 1.0);
  // Stored as the window reports it, not floored.
  EXPECT_EQ(store_overlay_scale(0.005), 1.0);
  EXPECT_EQ(load_overlay_scale(), 0.005);
  store_overlay_scale(1.0);
}

TEST(OverlayState, FirstOfferWinsAndALaterOneIsReleased) {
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

TEST(OverlayState, ClickThroughWithoutTheOverlayFailsAfterChangingTheState) {
  drag_active = true;
  const auto epoch = passthrough_epoch.load();
  auto applied = apply_passthrough_flag(true);
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(), "main window not initialized");
  EXPECT_TRUE(passthrough_enabled.load());
  EXPECT_EQ(passthrough_epoch.load(), epoch + 1);
  EXPECT_FALSE(drag_active.load());

  EXPECT_EQ(apply_passthrough_to_surfaces(false).error(), "main window not initialized");
  EXPECT_EQ(refresh_child_windows({}).error(), "main window not initialized");
  EXPECT_EQ(passthrough_epoch.load(), epoch + 1);  // only the flag applier counts
  passthrough_enabled = false;
}

}  // namespace
}  // namespace vexa
