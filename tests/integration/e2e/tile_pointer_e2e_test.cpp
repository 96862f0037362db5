// A tile under the pointer in the running application (the real page,
// bridge, overlay and libmpv), with real pointer input through XTest: after
// a right click, on an empty spot or on the tile, the next left press drags
// the tile; a quick drag made while the native side is slow to answer the
// tile's focus step still moves it, the frame from its first movement; and a
// seek-thumb drag made then seeks where the thumb was let go.
#include "app_harness.h"
#include "ipc/app_overlay.h"
#include "held_answers.h"
#include "overlay_page.h"
#include "page_script.h"
#include "pointer.h"
#include "program_scenario.h"
#include "tile/tile_lifecycle.h"
#include "tile/tile_manager.h"
#include "wait_until.h"
#include "overlay/file_drop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "x_state.h"  // after GoogleTest: Xlib defines macros such as None and Bool

#include <optional>
#include <string>

namespace vexa {
namespace {

using e2e::HeldAnswers;
using e2e::mousemove;
using e2e::pointer_drag;
using e2e::Rect;
using e2e::tile_shows;
using e2e::xdotool;
using platform::App;
using platform::Window;
using test_support::on_main_thread;
using test_support::page_script;
using test_support::wait_until;
using test_support::XConnection;

constexpr auto kLong = test_support::kPatience;

Rect moved_by(Rect r, int dx, int dy) { return {r.x + dx, r.y + dy, r.width, r.height}; }
int centre_x(Rect r) { return r.x + r.width / 2; }
int centre_y(Rect r) { return r.y + r.height / 2; }

void scenario(App app, HeldAnswers& focus) {
  XConnection x;
  ASSERT_TRUE(x.get());
  const int screen_w = DisplayWidth(x.get(), DefaultScreen(x.get()));
  const int screen_h = DisplayHeight(x.get(), DefaultScreen(x.get()));
  auto launcher = app.get_window("launcher");
  ASSERT_TRUE(launcher);
  ASSERT_TRUE(test_support::wait_for_page(*launcher, kLong));
  ASSERT_TRUE(e2e::click_element(*launcher, ".modes .mode"));
  std::optional<Window> main;
  ASSERT_TRUE(wait_until([&] { return !launcher->is_alive() && (main = app.get_window("main")).has_value(); }, kLong));
  ASSERT_TRUE(test_support::wait_for_page(*main, kLong));
  const ::Window overlay = main->native_handle().value_or(0);
  ASSERT_NE(overlay, 0u);
  auto manager = app_overlay(app)->tiles();
  ASSERT_TRUE(manager);

  const std::string file = std::string(VEXA_FIXTURES_DIR) + "/long_video.mkv";
  on_main_thread([&] { on_overlay_drag_drop(*app_overlay(app), *main, platform::DragDrop{{file}, {900, 540}}); });
  Rect at = e2e::new_tile_rect(900, 540, screen_w, screen_h);
  ASSERT_TRUE(tile_shows(*main, x, overlay, at));
  ASSERT_TRUE(wait_until(
      [&] { return page_script(*main, "return document.querySelectorAll('.video-tile.active').length;") == 1; },
      kLong));
  page_script(*main,
              "window.__ups = 0; window.addEventListener('pointerup', () => { window.__ups += 1; }, true);"
              " window.__menus = 0; window.addEventListener('contextmenu', () => { window.__menus += 1; });"
              " return null;");

  // A right click, then the tile dragged by its picture with the left button.
  const struct {
    const char* where;
    int x, y;
  } right_clicks[] = {{"an empty spot", screen_w - 200, 150}, {"the tile", centre_x(at), centre_y(at)}};
  int menus = 0;
  for (const auto& click : right_clicks) {
    SCOPED_TRACE(std::string("right click on ") + click.where);
    ASSERT_TRUE(xdotool(mousemove(click.x, click.y) + " sleep 0.2 click 3"));
    ++menus;
    ASSERT_TRUE(wait_until([&] { return page_script(*main, "return window.__menus;") == menus; }, kLong));
    const Rect to = moved_by(at, -150, -100);
    ASSERT_TRUE(pointer_drag(centre_x(at), centre_y(at), centre_x(to), centre_y(to)));
    EXPECT_TRUE(tile_shows(*main, x, overlay, to));
    at = *e2e::only_tile_rect(*main);
  }

  // A quick drag while the tile's focus step waits for its answer: the frame
  // follows the pointer at once, and the tile lands where the drag ended once
  // the answer comes.
  {
    const Rect to = moved_by(at, 300, 200);
    const int ups = page_script(*main, "return window.__ups;").get<int>();
    focus.hold();
    // Pressed a while after the last drag's click, as no double click.
    std::string drag = mousemove(centre_x(at), centre_y(at)) + " sleep 0.5 mousedown 1";
    for (int i = 1; i <= 3; ++i) drag += " " + mousemove(centre_x(at) + 100 * i, centre_y(at) + 200 * i / 3);
    ASSERT_TRUE(xdotool(drag + " mouseup 1"));
    ASSERT_TRUE(wait_until([&] { return page_script(*main, "return window.__ups;") == ups + 1; }, kLong));
    EXPECT_EQ(e2e::only_tile_rect(*main), to) << "the frame did not follow the pointer";
    EXPECT_EQ(focus.waiting(), 1) << "the focus step was answered before the drag ended";
    focus.let_go();
    EXPECT_TRUE(tile_shows(*main, x, overlay, to));
  }

  // The playing tile's seek thumb dragged 150 px to the right while the
  // focus steps wait: the release, and a status event that puts the slider
  // back, reach the page before any focus step is answered. The tile is
  // sought where the thumb was let go, far beyond where it plays to meanwhile.
  {
    std::optional<e2e::SeekState> seek;
    ASSERT_TRUE(wait_until([&] { return (seek = e2e::seek_state(*main)) && seek->max > 0; }, kLong));
    const int from_x = seek->thumb_x(), y = seek->slider.y + seek->slider.height / 2;
    const double want = seek->value + 150 / seek->travel() * seek->max;
    page_script(*main,
                "window.__status = []; await window.__VEXA__.listen('mpv:time-pos',"
                " (e) => window.__status.push(e.payload.position));"
                " window.__released = null; window.addEventListener('pointerup',"
                " () => { window.__released = window.__status.length; }, true); return null;");
    focus.hold();
    ASSERT_TRUE(pointer_drag(from_x, y, from_x + 150, y));
    ASSERT_TRUE(wait_until(
        [&] {
          return page_script(
                     *main, "return window.__released !== null && window.__status.length > window.__released;") == true;
        },
        kLong));
    EXPECT_EQ(focus.waiting(), 1) << "the focus step was answered before the release";
    focus.let_go();
    nlohmann::json last;
    EXPECT_TRUE(wait_until(
        [&] {
          last = page_script(*main, "return window.__status.slice(-1);");
          return last.size() == 1 && last[0].get<double>() > want - 1 && last[0].get<double>() < want + 30;
        },
        kLong))
        << "want " << want << "; status " << last;
  }

  // Tiles left playing when this process ends take libmpv's threads into
  // the exit handlers with their windows gone: they go first.
  on_main_thread([&] { destroy_all_tiles(*manager); });
}

TEST(TilePointer, ARightClickLeavesTheNextPressAndAQuickDragDuringASlowFocusMovesTheTile) {
  HeldAnswers focus("tile_activate");
  e2e::run_program_scenario([&](App app) { scenario(app, focus); }, focus.handler());
}

}  // namespace
}  // namespace vexa
