#include <gtest/gtest.h>

#include <vector>

#include "test_overlay.h"
#include "overlay/layering.h"
#include "overlay/passthrough.h"
#include "overlay/passthrough_state.h"
#include "overlay/tile_surface_list.h"

namespace vexa {
namespace {

using testing::exists;
using testing::input_transparent;
using testing::is_surface;
using testing::make_window;
using testing::overlay;
using testing::surfaces_beneath_page;
using testing::test_display;

// Three surfaces stacked above the page, as a newly created surface that
// nothing has pushed down yet would be.
class Layering : public ::testing::Test {
 protected:
  void SetUp() override {
    overlay().fail_decorations = false;
    for (auto& s : surfaces) s = make_window(overlay().id(), "VexaPlayerQZVChildSurface");
    (void)x11::lower_then_raise(test_display(), {}, ids());
    store_tile_surfaces({surfaces[0].id(), surfaces[1].id(), surfaces[2].id()});
  }
  void TearDown() override {
    store_tile_surfaces({});
    (void)apply_passthrough_flag(false);
  }

  std::vector<x11::WindowId> ids() const { return {surfaces[0].id(), surfaces[1].id(), surfaces[2].id()}; }

  x11::ChildSurface surfaces[3];
};

TEST_F(Layering, ClickThroughSwitchesInputAndKeepsSurfacesBeneathThePage) {
  const auto before = overlay().surfaces();  // top first: 2, 1, 0
  ASSERT_EQ(before, (std::vector<x11::WindowId>{surfaces[2].id(), surfaces[1].id(), surfaces[0].id()}));
  ASSERT_FALSE(surfaces_beneath_page());

  for (bool on : {true, false, true}) {
    SCOPED_TRACE(on);
    const auto epoch = passthrough_epoch.load();
    drag_active = true;
    ASSERT_TRUE(apply_passthrough_flag(on));
    EXPECT_EQ(passthrough_enabled.load(), on);
    EXPECT_EQ(passthrough_epoch.load(), epoch + 1);
    EXPECT_FALSE(drag_active.load());
    EXPECT_EQ(overlay().takes_input(), !on);
    for (x11::WindowId s : ids()) EXPECT_EQ(input_transparent(s), on);
    EXPECT_FALSE(input_transparent(overlay().page.id()));
    EXPECT_TRUE(surfaces_beneath_page());
    // Pushing down keeps the surfaces' order among themselves.
    EXPECT_EQ(overlay().surfaces(), before);
  }
}

TEST_F(Layering, RaisingTheNonSurfaceChildrenReversesTheirOrder) {
  auto second_page = make_window(overlay().id(), "VexaTestPage");  // now on top
  auto order = overlay().children();
  ASSERT_EQ(order.front(), second_page.id());
  raise_non_surface_children(overlay().id());
  order = overlay().children();
  EXPECT_EQ(order[0], overlay().page.id());
  EXPECT_EQ(order[1], second_page.id());
  EXPECT_TRUE(surfaces_beneath_page());
}

TEST_F(Layering, OrphanSurfacesGoOnlyWhenSwitchingOn) {
  store_tile_surfaces({surfaces[1].id()});
  ASSERT_TRUE(apply_passthrough_flag(false));
  for (x11::WindowId s : ids()) EXPECT_TRUE(exists(s));

  ASSERT_TRUE(apply_passthrough_flag(true));
  EXPECT_FALSE(exists(surfaces[0].id()));
  EXPECT_TRUE(exists(surfaces[1].id()));
  EXPECT_FALSE(exists(surfaces[2].id()));
  EXPECT_TRUE(exists(overlay().page.id()));
  EXPECT_TRUE(exists(overlay().page_child.id()));

  store_tile_surfaces({});
  ASSERT_TRUE(apply_passthrough_flag(true));
  EXPECT_TRUE(overlay().surfaces().empty());
}

TEST_F(Layering, DropZonesAreRemovedWhereverTheyAreMet) {
  for (bool on : {false, true}) {
    auto zone = make_window(overlay().id(), "VexaPlayerQZVExplorerDropZone");
    ASSERT_TRUE(apply_passthrough_flag(on));
    EXPECT_FALSE(exists(zone.id())) << on;
  }
  for (bool on : {false, true}) {
    passthrough_enabled = on;
    auto zone = make_window(overlay().id(), "VexaPlayerQZVExplorerDropZone");
    ASSERT_TRUE(refresh_child_windows(ids()));
    EXPECT_FALSE(exists(zone.id())) << on;
  }
}

TEST_F(Layering, RefreshWithClickThroughOnLeavesInputAloneAndRemovesUnkeptSurfaces) {
  ASSERT_TRUE(apply_passthrough_flag(true));
  const int decorations = overlay().decoration_calls;
  ASSERT_TRUE(refresh_child_windows({surfaces[0].id()}));
  EXPECT_TRUE(exists(surfaces[0].id()));
  EXPECT_FALSE(exists(surfaces[1].id()));
  EXPECT_FALSE(exists(surfaces[2].id()));
  EXPECT_TRUE(input_transparent(surfaces[0].id()));
  EXPECT_FALSE(overlay().takes_input());
  EXPECT_EQ(overlay().decoration_calls, decorations);

  ASSERT_TRUE(refresh_child_windows({}));
  EXPECT_TRUE(overlay().surfaces().empty());
}

TEST_F(Layering, RefreshWithClickThroughOffRestoresInputEverywhere) {
  ASSERT_TRUE(apply_passthrough_to_surfaces(true));  // the surfaces and the overlay let input through
  passthrough_enabled = false;
  (void)x11::lower_then_raise(test_display(), {}, ids());
  const int decorations = overlay().decoration_calls;
  ASSERT_TRUE(refresh_child_windows(ids()));
  EXPECT_TRUE(overlay().takes_input());
  for (x11::WindowId s : ids()) {
    EXPECT_TRUE(exists(s));
    EXPECT_FALSE(input_transparent(s));
  }
  EXPECT_TRUE(surfaces_beneath_page());
  EXPECT_EQ(overlay().decoration_calls, decorations + 1);
}

TEST_F(Layering, AFailedDecorationsCallStopsBeforeTheSurfacesArePushedDown) {
  overlay().fail_decorations = true;
  auto applied = apply_passthrough_to_surfaces(true);
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(), "decorations refused");
  for (x11::WindowId s : ids()) EXPECT_TRUE(input_transparent(s));
  EXPECT_FALSE(surfaces_beneath_page());

  overlay().fail_decorations = false;
  ASSERT_TRUE(apply_passthrough_to_surfaces(true));
  EXPECT_TRUE(surfaces_beneath_page());
}

}  // namespace
}  // namespace vexa
