// What a user sees of the pages: the launcher's and the overlay's, compared
// pixel by pixel on the screen with what each page draws, while tiles play,
// move, change size and pause; with and without a compositing manager.
#include "app_harness.h"
#include "drag_source.h"
#include "overlay_page.h"
#include "page_on_screen.h"
#include "page_script.h"
#include "pointer.h"
#include "program_scenario.h"
#include "tile_stack.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "x_state.h"  // after GoogleTest: Xlib defines macros such as None and Bool

#include <stdlib.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vexa {
namespace {

using e2e::element_rect;
using e2e::mousemove;
using e2e::page_on_screen;
using e2e::PageCheck;
using e2e::pointer_drag;
using e2e::Rect;
using e2e::xdotool;
using nlohmann::json;
using platform::App;
using platform::Window;
using test_support::DragSource;
using test_support::page_script;
using test_support::wait_until;
using test_support::XConnection;

using e2e::kLong;
constexpr unsigned long kWallpaper = 0x3a7bd5;

// The overlay's own parts, on screen whatever the tiles do.
const std::vector<std::string> kOverlayParts = {".mode-label", ".hint", ".app-version", ".app-close"};

// A data folder of the test's own, so the page starts from its defaults.
void fresh_data_folder() {
  static std::string dir = ::testing::TempDir() + "vexa-page-on-screen-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir.data()));
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
}

int tile_count(Window page) {
  const json n = page_script(page, "return document.querySelectorAll('.video-tile').length;");
  return n.is_number() ? n.get<int>() : -1;
}

// The overlay's mapped tile surfaces, in the page's pixels.
std::vector<Rect> surface_rects(const XConnection& x, ::Window overlay) {
  std::vector<Rect> out;
  for (::Window w : e2e::tile_surfaces(x, overlay)) {
    const XWindowAttributes a = x.attributes(w);
    if (a.map_state == IsViewable) out.push_back({a.x, a.y, a.width, a.height});
  }
  return out;
}

// The overlay as it is now, compared with the screen: its own parts, every
// tile's close button and the active tile's control bar.
::testing::AssertionResult overlay_on_screen(Window main, const XConnection& x, ::Window overlay,
                                             std::vector<std::string> parts) {
  PageCheck check{.wallpaper = kWallpaper, .selectors = std::move(parts), .beneath = surface_rects(x, overlay)};
  return page_on_screen(main, x, check);
}

std::vector<std::string> with_tiles(std::vector<std::string> more) {
  std::vector<std::string> parts = kOverlayParts;
  parts.insert(parts.end(), {".video-tile .tile-close", ".video-tile.active .control-bar"});
  parts.insert(parts.end(), more.begin(), more.end());
  return parts;
}

// A few looks at the screen over some seconds of playback: each one after
// the active tile's time has moved on.
void watch_playback(Window main, const XConnection& x, ::Window overlay, const std::vector<std::string>& parts,
                    const char* step) {
  SCOPED_TRACE(step);
  for (int look = 0; look < 3; ++look) {
    const json before =
        page_script(main, "return document.querySelector('.video-tile.active .time-label')?.textContent;");
    EXPECT_TRUE(wait_until(
        [&] {
          return page_script(main, "return document.querySelector('.video-tile.active .time-label')?.textContent;") !=
                 before;
        },
        kLong))
        << "the active tile does not play";
    EXPECT_TRUE(overlay_on_screen(main, x, overlay, parts)) << "look " << look;
  }
}

void drop_files(const XConnection& x, const std::vector<std::string>& paths, int at_x, int at_y) {
  std::vector<std::string> uris;
  for (const auto& p : paths) uris.push_back(test_support::file_uri(p));
  DragSource source(40, DisplayHeight(x.get(), DefaultScreen(x.get())) - 200, uris);
  ASSERT_TRUE(source.ready());
  ASSERT_TRUE(source.drop_at(at_x, at_y));
}

// Where the page holds the active tile now.
std::optional<Rect> active_tile(Window main) { return element_rect(main, ".video-tile.active"); }

// Runs `scenario` on the overlay, opened from the launcher over the test's
// wallpaper: the screen, the overlay's page and its X window.
void on_overlay(App app, const std::function<void(const XConnection&, Window, ::Window)>& scenario) {
  XConnection x;
  ASSERT_TRUE(x.get());
  e2e::set_solid_wallpaper(x, kWallpaper);
  auto main = e2e::open_overlay(app);
  ASSERT_TRUE(main) << "the overlay did not open";
  scenario(x, *main, main->native_handle().value_or(0));
}

void tiles_scenario(const XConnection& x, Window main, ::Window overlay, int count) {
  EXPECT_TRUE(overlay_on_screen(
      main, x, overlay,
      [] {
        auto parts = kOverlayParts;
        parts.insert(parts.end(), {".ambient-backdrop", ".movie-left-panel", ".promo", ".brand-logo"});
        return parts;
      }()))
      << "the overlay as it opens";

  const std::vector<std::string> files(count, VEXA_FIXTURES_DIR "/long_video.mkv");
  drop_files(x, files, 1100, 500);
  // The tiles come one by one: waited for as long as they keep coming.
  ASSERT_TRUE(test_support::wait_while_progressing(
      [&] { return tile_count(main) == count && surface_rects(x, overlay).size() == static_cast<std::size_t>(count); },
      [&] { return std::pair(tile_count(main), surface_rects(x, overlay).size()); }, kLong))
      << tile_count(main) << " tiles";
  const auto parts = with_tiles({".movie-left-panel"});
  watch_playback(main, x, overlay, parts, "playing");

  // Moved by its picture, then made wider by its right edge.
  auto at = active_tile(main);
  ASSERT_TRUE(at);
  const Rect moved{at->x - 250, at->y + 150, at->width, at->height};
  ASSERT_TRUE(pointer_drag(at->x + at->width / 2, at->y + at->height / 3, moved.x + moved.width / 2,
                           moved.y + moved.height / 3));
  ASSERT_TRUE(wait_until([&] { return active_tile(main) == moved; }, kLong)) << *active_tile(main);
  watch_playback(main, x, overlay, parts, "moved");

  auto edge = element_rect(main, ".video-tile.active .edge-r");
  ASSERT_TRUE(edge);
  ASSERT_TRUE(pointer_drag(edge->x + edge->width / 2, edge->y + edge->height / 2, edge->x + edge->width / 2 + 120,
                           edge->y + edge->height / 2));
  ASSERT_TRUE(wait_until([&] { return active_tile(main)->width == moved.width + 120; }, kLong)) << *active_tile(main);
  watch_playback(main, x, overlay, parts, "resized");

  // Paused with Space: nothing on the page moves any more.
  ASSERT_TRUE(e2e::press_hook_key(main, "space", [&] {
    return page_script(main, "return document.querySelector('.video-tile.active .ctrl-btn')?.textContent;") == "▶";
  }));
  EXPECT_TRUE(overlay_on_screen(main, x, overlay, parts)) << "paused";
}

TEST(PageOnScreen, LauncherFromItsFirstPaint) {
  fresh_data_folder();
  e2e::run_program_scenario([](App app) {
    XConnection x;
    ASSERT_TRUE(x.get());
    e2e::set_solid_wallpaper(x, kWallpaper);
    auto launcher = app.get_window("launcher");
    ASSERT_TRUE(launcher);
    // From the first moment anything of it shows, the whole page shows.
    ASSERT_TRUE(wait_until(
        [&] {
          const auto origin = launcher->inner_position();
          const auto size = launcher->inner_size();
          if (!origin || !size || size->width == 0) return false;
          const auto seen = x.grab(DefaultRootWindow(x.get()), origin->x, origin->y, static_cast<int>(size->width),
                                   static_cast<int>(size->height));
          for (unsigned long v : seen.values)
            if (v != kWallpaper && v != 0) return true;
          return false;
        },
        kLong))
        << "the launcher never showed";
    PageCheck check{.wallpaper = kWallpaper, .selectors = {".modes .mode", ".promo"}};
    EXPECT_TRUE(page_on_screen(*launcher, x, check)) << "at its first paint";
    ASSERT_TRUE(test_support::wait_for_page(*launcher, kLong));
    EXPECT_TRUE(page_on_screen(*launcher, x, check)) << "loaded";
    // The pointer over each mode button in turn: the buttons light up.
    const auto origin = launcher->inner_position();
    ASSERT_TRUE(origin);
    for (const char* button : {".modes .mode:nth-child(1)", ".modes .mode:nth-child(2)"}) {
      const auto r = element_rect(*launcher, button);
      ASSERT_TRUE(r) << button;
      ASSERT_TRUE(xdotool(mousemove(origin->x + r->x + r->width / 2, origin->y + r->y + r->height / 2)));
      EXPECT_TRUE(page_on_screen(*launcher, x, check)) << "pointer over " << button;
    }
  });
}

TEST(PageOnScreen, OneTile) {
  fresh_data_folder();
  e2e::run_program_scenario([](App app) {
    on_overlay(app, [](const XConnection& x, Window main, ::Window overlay) { tiles_scenario(x, main, overlay, 1); });
  });
}

TEST(PageOnScreen, FourTiles) {
  fresh_data_folder();
  e2e::run_program_scenario([](App app) {
    on_overlay(app, [](const XConnection& x, Window main, ::Window overlay) { tiles_scenario(x, main, overlay, 4); });
  });
}

TEST(PageOnScreen, EightTiles) {
  fresh_data_folder();
  e2e::run_program_scenario([](App app) {
    on_overlay(app, [](const XConnection& x, Window main, ::Window overlay) { tiles_scenario(x, main, overlay, 8); });
  });
}

// A sound-only tile's backdrop, as it comes and after it has moved.
TEST(PageOnScreen, SoundOnlyTile) {
  fresh_data_folder();
  e2e::run_program_scenario([](App app) {
    on_overlay(app, [](const XConnection& x, Window main, ::Window overlay) {
      drop_files(x, {VEXA_FIXTURES_DIR "/audio_only.mp3"}, 1100, 500);
      ASSERT_TRUE(wait_until([&] { return tile_count(main) == 1; }, kLong));
      const auto parts = with_tiles({".sound-only-backdrop"});
      watch_playback(main, x, overlay, parts, "playing");
      auto at = active_tile(main);
      ASSERT_TRUE(at);
      ASSERT_TRUE(pointer_drag(at->x + at->width / 2, at->y + at->height / 3, at->x + at->width / 2 - 200,
                               at->y + at->height / 3 + 100));
      ASSERT_TRUE(wait_until([&] { return active_tile(main)->x == at->x - 200; }, kLong)) << *active_tile(main);
      watch_playback(main, x, overlay, parts, "moved");
    });
  });
}

}  // namespace
}  // namespace vexa
