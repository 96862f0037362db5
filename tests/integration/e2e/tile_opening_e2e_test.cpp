// While libmpv opens a file dropped from another program (its opening held
// back, as on a slow or very busy disk), the program goes on: the page's command
// for the tile that already plays is answered, and the page keeps answering,
// while the new tile is still opening; the new tile comes afterwards.
#include "app_harness.h"
#include "ipc/app_overlay.h"
#include "drag_source.h"
#include "held_file.h"
#include "overlay_page.h"
#include "page_script.h"
#include "pointer.h"
#include "program_scenario.h"
#include "mpv/mpv_tile_ops.h"
#include "tile/tile_manager.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "x_state.h"  // after GoogleTest: Xlib defines macros such as None and Bool

#include <optional>
#include <string>

namespace vexa {
namespace {

using e2e::click_element;
using e2e::page_tiles;
using nlohmann::json;
using platform::App;
using platform::Window;
using test_support::DragSource;
using test_support::HeldFile;
using test_support::page_script;
using test_support::wait_until;

constexpr auto kLong = test_support::kPatience;

std::string fixture(const std::string& name) { return std::string(VEXA_FIXTURES_DIR) + "/" + name; }

int page_tile_count(Window page) {
  const json n = page_script(page, "return document.querySelectorAll('.video-tile').length;");
  return n.is_number() ? n.get<int>() : -1;
}

bool drop(int screen_h, const std::string& path, int x, int y) {
  DragSource source(40, screen_h - 200, {test_support::file_uri(path)});
  return source.ready() && source.drop_at(x, y);
}

void scenario(App app) {
  test_support::XConnection x;
  ASSERT_TRUE(x.get());
  const int screen_h = DisplayHeight(x.get(), DefaultScreen(x.get()));
  auto launcher = app.get_window("launcher");
  ASSERT_TRUE(launcher);
  ASSERT_TRUE(test_support::wait_for_page(*launcher, kLong));
  ASSERT_TRUE(click_element(*launcher, ".modes .mode"));
  std::optional<Window> main;
  ASSERT_TRUE(wait_until([&] { return !launcher->is_alive() && (main = app.get_window("main")).has_value(); }, kLong));
  ASSERT_TRUE(test_support::wait_for_page(*main, kLong));
  auto manager = app_overlay(app)->tiles();
  ASSERT_TRUE(manager);

  // A first tile, playing.
  ASSERT_TRUE(drop(screen_h, fixture("video_audio.mp4"), 500, 400));
  ASSERT_TRUE(wait_until(
      [&] {
        const json tiles = page_tiles(*main);
        return tiles.is_array() && tiles.size() == 1 && tiles[0]["play"] == "⏸";
      },
      kLong))
      << page_tiles(*main);

  // A second file dropped whose opening waits until the test lets it go,
  // however long the checks below take on a busy machine.
  HeldFile held(fixture("video_only.mkv"));
  ASSERT_TRUE(drop(screen_h, held.path(), 1400, 700));
  ASSERT_TRUE(wait_until([&] { return held.waiting() >= 1; }, kLong)) << "no opening of the file was seen";

  // The first tile's command is answered, and the page hears of it, while the
  // second tile is still opening.
  std::string first;
  {
    auto tiles = manager->tile_map.lock();
    ASSERT_EQ(tiles->size(), 1u);
    first = tiles->begin()->first;
  }
  EXPECT_EQ(test_support::settled_invoke(*main, "tile_toggle_playback", json({{"id", first}}).dump()),
            "resolved: false");
  EXPECT_EQ(manager->tile_map.lock()->size(), 1u) << "the second tile was made before the first one's answer";
  EXPECT_EQ(page_tile_count(*main), 1);
  {
    auto tiles = manager->tile_map.lock();
    ASSERT_EQ(tiles->size(), 1u);
    EXPECT_FALSE(is_playing(tiles->begin()->second->mpv));
  }

  // Let go: the second tile comes, playing and active.
  held.let_go();
  EXPECT_TRUE(wait_until(
      [&] {
        const json tiles = page_tiles(*main);
        return tiles.is_array() && tiles.size() == 2 && manager->tile_map.lock()->size() == 2;
      },
      kLong))
      << page_tiles(*main);
}

TEST(TileOpening, TheProgramAnswersWhileLibmpvOpensAFile) { e2e::run_program_scenario(scenario); }

}  // namespace
}  // namespace vexa
