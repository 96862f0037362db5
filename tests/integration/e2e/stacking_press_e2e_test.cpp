// Overlapping tiles in the running application: the picture seen on top is
// the tile that takes the press, for the active tile and the inactive ones,
// after creation, activation and expansion. The pictures' stacking (the X
// server's) and the frames' (the page's) are one order, that of activation.
#include "overlay_page.h"
#include "page_script.h"
#include "pointer.h"
#include "program_scenario.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include "tile_stack.h"  // after GoogleTest: Xlib defines macros such as None and Bool

#include <sstream>
#include <string>
#include <vector>

namespace vexa {
namespace {

using e2e::fixture;
using e2e::kBlue;
using e2e::kGreen;
using e2e::kLong;
using e2e::Rect;
using e2e::screen_shows;
using e2e::xdotool;
using platform::App;
using test_support::wait_until;
using test_support::XConnection;

void scenario(App app) {
  XConnection x;
  ASSERT_TRUE(x.get());
  auto main = e2e::open_overlay(app);
  ASSERT_TRUE(main);
  const ::Window overlay = main->native_handle().value_or(0);
  ASSERT_NE(overlay, 0u);
  // The two stackings agree, pictures and frames, top first.
  auto one_order = [&](const std::vector<Rect>& want) {
    return wait_until(
        [&] { return e2e::pictures_top_first(x, overlay) == want && e2e::frames_top_first(*main) == want; }, kLong);
  };
  auto order_text = [&] {
    std::string text = "pictures";
    for (const Rect& r : e2e::pictures_top_first(x, overlay)) text += " [" + (std::ostringstream() << r).str() + "]";
    text += "; frames";
    for (const Rect& r : e2e::frames_top_first(*main)) text += " [" + (std::ostringstream() << r).str() + "]";
    return text;
  };

  // Blue, then green over its lower right part; (ox, oy) lies in both pictures.
  const auto blue = e2e::drop_tile(*main, fixture("blue.mkv"), 700, 400, 1);
  ASSERT_TRUE(blue);
  const auto green = e2e::drop_tile(*main, fixture("green.mkv"), 1000, 600, 2);
  ASSERT_TRUE(green);
  const int ox = 850, oy = 480;
  ASSERT_TRUE(e2e::screen_settles([&] { return screen_shows(x, ox, oy, kGreen); }));

  // Blue, pressed where only it lies, comes on top; then a third tile away
  // from both takes the top, and blue and green are both inactive. Blue was
  // activated last: it stays over green, on screen and for the press.
  ASSERT_EQ(e2e::click_raises(*main, blue->x + 60, blue->y + 60), 0);
  ASSERT_TRUE(one_order({*blue, *green})) << order_text();
  const auto third = e2e::drop_tile(*main, fixture("video_only.mkv"), 1500, 250, 3);
  ASSERT_TRUE(third);
  ASSERT_TRUE(one_order({*third, *blue, *green})) << order_text();
  EXPECT_TRUE(e2e::screen_settles([&] { return screen_shows(x, ox, oy, kBlue); }));
  EXPECT_EQ(e2e::click_raises(*main, ox, oy), 0) << "the press in blue's picture went to another tile";
  ASSERT_TRUE(one_order({*blue, *third, *green})) << order_text();

  // Green, expanded by a double click on its own part, and a new tile over
  // it; a double click where green is still seen brings it back to its place,
  // on top (the native side activates a tile it expands or collapses), and it
  // takes the press where it lies over the new tile.
  ASSERT_TRUE(test_support::double_click(1200, 700));
  const Rect screen{0, 0, DisplayWidth(x.get(), DefaultScreen(x.get())),
                    DisplayHeight(x.get(), DefaultScreen(x.get()))};
  ASSERT_TRUE(one_order({screen, *blue, *third})) << order_text();
  const auto fourth = e2e::drop_tile(*main, fixture("blue.mkv"), 1100, 750, 4);
  ASSERT_TRUE(fourth);
  ASSERT_TRUE(one_order({*fourth, screen, *blue, *third})) << order_text();
  ASSERT_TRUE(test_support::double_click(300, 900));
  ASSERT_TRUE(one_order({*green, *fourth, *blue, *third})) << order_text();
  EXPECT_EQ(e2e::active_tile(*main), 1);
  const int gx = 1000, gy = 650;  // in green's picture and in the fourth tile's
  EXPECT_TRUE(e2e::screen_settles([&] { return screen_shows(x, gx, gy, kGreen); }));
  EXPECT_EQ(e2e::click_raises(*main, gx, gy), 1) << "the press in green's picture went to another tile";
}

TEST(TileStacking, ThePictureSeenOnTopIsTheTileThatTakesThePress) { e2e::run_program_scenario(scenario); }

}  // namespace
}  // namespace vexa
