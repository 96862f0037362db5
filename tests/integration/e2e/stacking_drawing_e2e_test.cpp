// Overlapping tiles in the running application, as the screen shows them:
// the page lies over every picture, yet a lower tile's page parts (its
// sound-only backdrop, its close button) are not drawn where a tile above it
// covers them, and come back when that tile moves away.
#include "overlay_page.h"
#include "page_script.h"
#include "pointer.h"
#include "program_scenario.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include "tile_stack.h"  // after GoogleTest: Xlib defines macros such as None and Bool

#include <algorithm>
#include <string>

namespace vexa {
namespace {

int tile_count(platform::Window page) { return static_cast<int>(e2e::page_tiles(page).size()); }

void scenario(platform::App app) {
  test_support::XConnection x;
  auto main = e2e::open_overlay(app);
  ASSERT_TRUE(x.get() && main);
  const ::Window overlay = main->native_handle().value_or(0);

  // A sound-only tile, then a blue one over its lower right part: where they
  // overlap the screen shows blue, not the pink backdrop beneath.
  const auto sound = e2e::drop_tile(*main, e2e::fixture("audio_only.mp3"), 700, 400, 1);
  ASSERT_TRUE(sound);
  const auto blue = e2e::drop_tile(*main, e2e::fixture("blue.mkv"), 1000, 600, 2);
  ASSERT_TRUE(blue);
  EXPECT_TRUE(e2e::screen_settles([&] { return e2e::screen_shows(x, 850, 480, e2e::kBlue); }))
      << "the sound-only backdrop shows over the picture of the tile above it";

  // A green tile over the sound-only tile's close button: the screen shows
  // green all over the button, and a press there is green's.
  const auto close = e2e::element_rect(*main, ".video-tile .tile-close");
  ASSERT_TRUE(close);
  const int cx = close->x + close->width / 2, cy = close->y + close->height / 2;
  auto button = [&] {
    return x.grab(DefaultRootWindow(x.get()), close->x + 2, close->y + 2, close->width - 4, close->height - 4).values;
  };
  const auto green = e2e::drop_tile(*main, e2e::fixture("green.mkv"), cx - 100, cy + 100, 3);
  ASSERT_TRUE(green);
  ASSERT_TRUE(close->x > green->x && close->x + close->width < green->x + green->width && close->y > green->y &&
              close->y + close->height < green->y + green->height - 36)
      << "green at " << *green << " does not cover the button at " << *close;
  EXPECT_TRUE(e2e::screen_settles([&] {
    const auto seen = button();
    return !seen.empty() && std::ranges::all_of(seen, [](unsigned long p) { return e2e::looks_like(p, e2e::kGreen); });
  })) << "the close button of the tile beneath shows over green's picture";
  ASSERT_EQ(e2e::click_raises(*main, cx, cy), 2);
  EXPECT_EQ(tile_count(*main), 3);

  // Green moved away: the close button, its white "×", is seen again, and
  // closes its tile.
  ASSERT_TRUE(e2e::pointer_drag(cx, cy, cx + 400, cy + 500));
  EXPECT_TRUE(e2e::screen_settles([&] {
    return std::ranges::any_of(button(), [](unsigned long p) { return e2e::looks_like(p, 0xFFFFFF); });
  })) << "the close button is not drawn once nothing covers it";
  ASSERT_TRUE(e2e::xdotool(e2e::mousemove(cx, cy) + " sleep 0.2 click 1"));
  EXPECT_TRUE(test_support::wait_until(
      [&] { return tile_count(*main) == 2 && e2e::tile_surfaces(x, overlay).size() == 2; }, e2e::kLong));
  EXPECT_EQ(test_support::page_script(*main, "return document.querySelectorAll('.video-tile.sound-only').length;"), 0);
}

TEST(TileStacking, ALowerTilesPagePartsAreNotDrawnWhereATileAboveCoversThem) { e2e::run_program_scenario(scenario); }

}  // namespace
}  // namespace vexa
