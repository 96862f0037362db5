/*
 * Checks, on real X windows, how click-through, stacking, hiding, sweeping and refreshing treat
 * the overlay and its child windows. The tests call the functions on the_overlay() and then read
 * input shapes, stacking order and existence back from the X server. The overlay and its state are
 * shared by the whole test process, so the fixture makes new surfaces for each test, registers
 * them as known, and afterwards clears that list and switches click-through off.
 */
#include <gtest/gtest.h>

#include <vector>

#include "overlay/layering.h"
#include "overlay/passthrough.h"
#include "test_overlay.h"

// After GoogleTest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

namespace vexa {
namespace {

using testing::exists;
using testing::input_transparent;
using testing::overlay;
using testing::set_opening_surfaces;
using testing::shown_surface;
using testing::test_display;
using testing::the_overlay;

// A window that is gone makes XGetWindowAttributes return 0 and so counts as not mapped; callers
// that need it to survive must check exists() too.
bool is_mapped(x11::WindowId w) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(test_display().get(), w, &attributes) && attributes.map_state != IsUnmapped;
}

// Three tile surfaces the overlay knows (counted among the surfaces in
// creation), stacked above the page as a window nothing has pushed down yet.
class Layering : public ::testing::Test {
 protected:
  void SetUp() override {
    // The overlay outlives each test, so a flag left set by a test that stopped early is reset
    // here.
    overlay().fail_decorations = false;
    for (auto& s : surfaces) s = shown_surface(overlay().id(), "VexaPlayerQZVChildSurface");
    (void)x11::lower_then_raise(test_display(), {}, ids());
    set_opening_surfaces(ids());
  }
  void TearDown() override {
    // The list outlives this fixture's surfaces, so their ids must not stay in it for the next
    // test.
    set_opening_surfaces({});
    (void)apply_passthrough_flag(the_overlay(), false);
  }

  std::vector<x11::WindowId> ids() const { return {surfaces[0].id(), surfaces[1].id(), surfaces[2].id()}; }

  x11::ChildSurface surfaces[3];
};

TEST_F(Layering, ClickThroughSwitchesTheInputOfTheOverlayAndOfEveryKnownSurface) {
  for (bool on : {true, false, true}) {
    SCOPED_TRACE(on);
    const auto epoch = the_overlay().passthrough_epoch.load();
    // Set again in each round, so the check below shows that switching either way clears it.
    the_overlay().drag_active = true;
    ASSERT_TRUE(apply_passthrough_flag(the_overlay(), on));
    EXPECT_EQ(the_overlay().passthrough_enabled.load(), on);
    EXPECT_EQ(the_overlay().passthrough_epoch.load(), epoch + 1);
    EXPECT_FALSE(the_overlay().drag_active.load());
    EXPECT_EQ(overlay().takes_input(), !on);
    for (x11::WindowId s : ids()) EXPECT_EQ(input_transparent(s), on);
    EXPECT_FALSE(input_transparent(overlay().page.id()));
  }
}

TEST_F(Layering, StackingPutsTheSurfacesBeneathThePageInTheirOrderWithoutTouchingThePage) {
  auto second_page = shown_surface(overlay().id(), "VexaTestPage");  // now on top
  const std::vector<x11::WindowId> pages = {second_page.id(), overlay().page.id()};
  for (const std::vector<x11::WindowId>& order :
       {std::vector{ids()[2], ids()[0], ids()[1]}, std::vector{ids()[1], ids()[2], ids()[0]}}) {
    the_overlay().stack_surfaces(order);
    // children() lists the topmost window first, so the first round expects second_page, page,
    // then surfaces 2, 0, 1; the second starts from that stack and expects 1, 2, 0 beneath the
    // same pages.
    std::vector<x11::WindowId> expected = pages;
    expected.insert(expected.end(), order.begin(), order.end());
    EXPECT_EQ(overlay().children(), expected);
  }
}

// What the overlay's opening does once: the tile surfaces no tile knows go,
// every other window stays.
TEST_F(Layering, TheOpeningSweepRemovesOnlyTheSurfacesNoTileKnows) {
  // Surfaces 0 and 2 become strays though their class is the same as surface 1's; the foreign
  // window is unknown too but is spared for its class.
  set_opening_surfaces({surfaces[1].id()});
  auto foreign = shown_surface(overlay().id(), "VexaTestForeign");
  remove_stray_surfaces(test_display(), overlay().id(), known_surfaces(the_overlay()));
  EXPECT_FALSE(exists(surfaces[0].id()));
  EXPECT_TRUE(exists(surfaces[1].id()));
  EXPECT_FALSE(exists(surfaces[2].id()));
  EXPECT_TRUE(exists(foreign.id()));
  EXPECT_TRUE(exists(overlay().page.id()));
  EXPECT_TRUE(exists(overlay().page_child.id()));

  set_opening_surfaces({});
  remove_stray_surfaces(test_display(), overlay().id(), known_surfaces(the_overlay()));
  EXPECT_TRUE(overlay().surfaces().empty());
  EXPECT_TRUE(exists(foreign.id()));
}

// After the opening the program works from the surfaces it knows: switching
// click-through and refreshing the children never look for other windows.
TEST_F(Layering, ClickThroughAndRefreshRemoveNoWindow) {
  set_opening_surfaces({surfaces[1].id()});
  auto foreign = shown_surface(overlay().id(), "VexaTestForeign");
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    ASSERT_TRUE(apply_passthrough_flag(the_overlay(), on));
    ASSERT_TRUE(refresh_child_windows(the_overlay(), {}));
    for (x11::WindowId s : ids()) EXPECT_TRUE(exists(s));
    EXPECT_TRUE(exists(foreign.id()));
  }
}

TEST_F(Layering, RefreshWithClickThroughOnLeavesInputAlone) {
  ASSERT_TRUE(apply_passthrough_flag(the_overlay(), true));
  // Read after the switch, because the counter runs on for the whole process and only calls made
  // by the refresh matter.
  const int decorations = overlay().decoration_calls;
  const std::vector<x11::WindowId> known = {surfaces[0].id()};
  ASSERT_TRUE(refresh_child_windows(the_overlay(), known));
  EXPECT_TRUE(input_transparent(surfaces[0].id()));
  EXPECT_FALSE(overlay().takes_input());
  EXPECT_EQ(overlay().decoration_calls, decorations);
}

TEST_F(Layering, RefreshWithClickThroughOffRestoresInputEverywhere) {
  ASSERT_TRUE(apply_passthrough_to_surfaces(the_overlay(), true));  // the surfaces and the overlay let input through
  // Changes the flag alone: the state now says off while the windows still let input through, a
  // mismatch left for the refresh to repair.
  the_overlay().passthrough_enabled = false;
  (void)x11::lower_then_raise(test_display(), {}, ids());
  const int decorations = overlay().decoration_calls;
  ASSERT_TRUE(refresh_child_windows(the_overlay(), ids()));
  EXPECT_TRUE(overlay().takes_input());
  for (x11::WindowId s : ids()) {
    EXPECT_TRUE(exists(s));
    EXPECT_FALSE(input_transparent(s));
  }
  EXPECT_EQ(overlay().decoration_calls, decorations + 1);
}

TEST_F(Layering, AFailedDecorationsCallStopsAfterTheInputWasSwitched) {
  overlay().fail_decorations = true;
  auto applied = apply_passthrough_to_surfaces(the_overlay(), true);
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(), "decorations refused");
  // Decorations come after the input switch and nothing is rolled back, so the error returns with
  // the surfaces and the overlay already transparent to input.
  for (x11::WindowId s : ids()) EXPECT_TRUE(input_transparent(s));
  EXPECT_FALSE(overlay().takes_input());

  overlay().fail_decorations = false;
  ASSERT_TRUE(apply_passthrough_to_surfaces(the_overlay(), false));
  for (x11::WindowId s : ids()) EXPECT_FALSE(input_transparent(s));
}

TEST_F(Layering, HidingTakesEveryGivenSurfaceOffTheScreenAndKeepsIt) {
  the_overlay().hide_surfaces(ids());
  for (x11::WindowId s : ids()) {
    EXPECT_TRUE(exists(s));
    EXPECT_FALSE(is_mapped(s));
  }
}

}  // namespace
}  // namespace vexa
