// The page as the real webview draws it and real input reaches it, in the
// running application: no webview menu and no reload in either window; the
// file dialog as a modal child of the window that opened it; the seek thumb
// dragged with the pointer; the side panel and a tile beside it; a double
// click on a busy page; the control bar of the narrowest tile.
#include "app_harness.h"
#include "overlay_page.h"
#include "page_script.h"
#include "pointer.h"
#include "program_scenario.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "x_state.h"  // after GoogleTest: Xlib defines macros such as None and Bool

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace vexa {
namespace {

using e2e::click_element;
using e2e::element_rect;
using e2e::has_class;
using e2e::new_tile_rect;
using e2e::only_tile_rect;
using e2e::page_tiles;
using e2e::point;
using e2e::pointer_drag;
using e2e::Rect;
using e2e::seek_state;
using e2e::SeekState;
using e2e::time_text;
using e2e::xdotool;
using nlohmann::json;
using platform::App;
using platform::Window;
using test_support::on_main_thread;
using test_support::page_script;
using test_support::wait_until;
using test_support::XConnection;

constexpr auto kLong = std::chrono::seconds(60);
constexpr const char *kDialogTitle = "動画・音声を選択";

int count_of(Window page, const std::string &selector) {
  const json n = page_script(page, "return document.querySelectorAll(" + json(selector).dump() + ").length;");
  return n.is_number() ? n.get<int>() : -1;
}

// A right click at (x, y) on `page`'s window opens no window of any kind. The
// page's contextmenu event shows the click arrived; the webview asks for its
// menu while dispatching it, so once a later script answer and a turn of the
// main loop are through, a menu would be mapped.
::testing::AssertionResult right_click_opens_nothing(Window page, const XConnection &x, int x_pos, int y_pos) {
  page_script(page, "window.__menus = 0; window.addEventListener('contextmenu', () => { window.__menus += 1; });"
                    " return null;");
  const auto before = x.mapped_toplevels();
  if (!xdotool("mousemove " + point(x_pos, y_pos) + " sleep 0.2 click 3"))
    return ::testing::AssertionFailure() << "xdotool failed";
  if (!wait_until([&] { return page_script(page, "return window.__menus;") == 1; }, kLong))
    return ::testing::AssertionFailure() << "the right click never reached the page";
  page_script(page, "return null;");
  on_main_thread([] {});
  const auto after = x.mapped_toplevels();
  if (after == before) return ::testing::AssertionSuccess();
  (void)xdotool("key Escape");  // a menu holds the pointer and keys until it is dismissed
  return ::testing::AssertionFailure() << "the right click mapped " << after.size() - before.size() << " window(s)";
}

// The file dialog is up as a modal child of `parent`.
::testing::AssertionResult dialog_belongs_to(const XConnection &x, ::Window parent, ::Window &dialog) {
  if (!wait_until([&] { return (dialog = x.mapped_window_named(kDialogTitle)) != 0; }, kLong))
    return ::testing::AssertionFailure() << "the file dialog never appeared";
  if (x.transient_for(dialog) != parent)
    return ::testing::AssertionFailure() << "the dialog's parent is " << x.transient_for(dialog);
  if (!x.has_wm_state(dialog, "_NET_WM_STATE_MODAL")) return ::testing::AssertionFailure() << "the dialog is not modal";
  return ::testing::AssertionSuccess();
}

constexpr double kSeekSlack = 0.5;  // seconds: a pixel of the slider and the slider's step

// The page's last three status events tell of `want`.
bool statuses_near(Window page, double want) {
  const json s = page_script(page, "return window.__status.slice(-3);");
  return s.size() == 3 && std::abs(s[0].get<double>() - want) < kSeekSlack &&
         std::abs(s[2].get<double>() - want) < kSeekSlack;
}

void scenario(App app) {
  XConnection x;
  ASSERT_TRUE(x.get());
  const int screen_w = DisplayWidth(x.get(), DefaultScreen(x.get()));
  const int screen_h = DisplayHeight(x.get(), DefaultScreen(x.get()));

  // The launcher: a right click on its header opens no menu; the solo
  // button's file dialog is a modal child of the launcher.
  auto launcher = app.get_window("launcher");
  ASSERT_TRUE(launcher);
  ASSERT_TRUE(test_support::wait_for_page(*launcher, kLong));
  const ::Window launcher_xid = launcher->native_handle().value_or(0);
  ASSERT_NE(launcher_xid, 0u);
  {
    const auto origin = launcher->inner_position();
    ASSERT_TRUE(origin);
    EXPECT_TRUE(right_click_opens_nothing(*launcher, x, origin->x + 200, origin->y + 20));
  }
  ASSERT_TRUE(click_element(*launcher, ".modes .mode:nth-child(2)"));
  {
    ::Window dialog = 0;
    EXPECT_TRUE(dialog_belongs_to(x, launcher_xid, dialog));
    ASSERT_NE(dialog, 0u);
    x.request_close(dialog);  // cancelled: the launcher stays as it was
  }
  ASSERT_TRUE(wait_until([&] { return count_of(*launcher, ".mode:disabled") == 0; }, kLong));
  EXPECT_EQ(count_of(*launcher, ".launcher__error"), 0);

  // The overlay, from the multi player button.
  ASSERT_TRUE(click_element(*launcher, ".modes .mode"));
  std::optional<Window> main;
  ASSERT_TRUE(wait_until([&] { return !launcher->is_alive() && (main = app.get_window("main")).has_value(); }, kLong));
  ASSERT_TRUE(test_support::wait_for_page(*main, kLong));
  const ::Window overlay = main->native_handle().value_or(0);
  ASSERT_NE(overlay, 0u);
  ASSERT_TRUE(wait_until([&] { return count_of(*main, ".movie-left-panel") == 1; }, kLong));
  const auto panel = element_rect(*main, ".movie-left-panel");
  ASSERT_TRUE(panel);
  EXPECT_TRUE(right_click_opens_nothing(*main, x, screen_w - 300, screen_h / 2));

  // Ctrl+O's dialog is a modal child of the overlay. Given the keyboard, as a
  // window manager gives it to a new dialog, it keeps it through a press on
  // the overlay: the path typed there and Enter choose the file (with the
  // emergency stop on, Enter on the overlay would end the program).
  ASSERT_EQ(page_script(*main, "return localStorage.getItem('vexaplayerqzv.emergencyStop');"), "1");
  ASSERT_TRUE(xdotool("mousemove " + point(screen_w - 300, screen_h / 2) + " sleep 0.2 click 1 key ctrl+o"));
  {
    ::Window dialog = 0;
    EXPECT_TRUE(dialog_belongs_to(x, overlay, dialog));
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(xdotool("windowfocus --sync " + std::to_string(dialog)));
    ASSERT_TRUE(xdotool("mousemove " + point(screen_w - 100, screen_h - 100) + " sleep 0.2 click 1 sleep 0.3"));
    EXPECT_EQ(x.input_focus(), dialog) << "the press on the overlay took the keyboard";
    // The dialog's location entry (Ctrl+L), emptied, then the path.
    ASSERT_TRUE(xdotool("key ctrl+l sleep 0.2 key ctrl+a BackSpace type --delay 20 " + std::string(VEXA_FIXTURES_DIR) +
                        "/video_audio.mp4"));
    ASSERT_TRUE(xdotool("sleep 0.3 key Return"));
  }
  const Rect placed = new_tile_rect(screen_w / 2, screen_h / 2, screen_w, screen_h);
  ASSERT_TRUE(wait_until([&] { return only_tile_rect(*main) == placed; }, kLong)) << page_tiles(*main);
  EXPECT_TRUE(main->is_alive());
  EXPECT_EQ(x.mapped_window_named(kDialogTitle), 0u);

  // The side panel as drawn: the new tile, moved under its lower part (below
  // its nominal guard), hides it, and the tile's top left corner takes
  // presses. The tile stays there for the rest.
  const Rect tile{100, panel->y + panel->height - 20, placed.width, placed.height};
  ASSERT_TRUE(pointer_drag(placed.x + placed.width / 2, placed.y + placed.height / 2, tile.x + tile.width / 2,
                           tile.y + tile.height / 2));
  ASSERT_TRUE(wait_until([&] { return only_tile_rect(*main) == tile; }, kLong)) << page_tiles(*main);
  EXPECT_EQ(count_of(*main, ".movie-left-panel"), 0) << "panel " << *panel << ", tile " << tile;
  EXPECT_EQ(page_script(*main, "return !!document.elementFromPoint(" + std::to_string(tile.x + 8) + ", " +
                                   std::to_string(tile.y + 8) + ")?.closest('.video-tile');"),
            true);

  // Paused, its seek thumb dragged 150 px to the right: the tile is sought
  // there, and the thumb and the time stay there.
  page_script(*main, "window.__status = []; await window.__VEXA__.listen('mpv:time-pos',"
                     " (e) => window.__status.push(e.payload.position)); return null;");
  ASSERT_TRUE(wait_until([&] { return page_tiles(*main)[0]["barShown"] == true; }, kLong));
  ASSERT_TRUE(click_element(*main, ".video-tile .control-bar .ctrl-btn"));
  ASSERT_TRUE(wait_until([&] { return page_tiles(*main)[0]["play"] == "▶"; }, kLong)) << page_tiles(*main);
  std::optional<SeekState> seek;
  ASSERT_TRUE(wait_until([&] { return (seek = seek_state(*main)) && seek->max > 0; }, kLong));
  {
    const int from_x = seek->thumb_x();
    const int y = seek->slider.y + seek->slider.height / 2;
    const double want = seek->value + 150 / seek->travel() * seek->max;
    ASSERT_TRUE(pointer_drag(from_x, y, from_x + 150, y));
    EXPECT_TRUE(wait_until([&] { return statuses_near(*main, want); }, kLong))
        << "want " << want << "; status " << page_script(*main, "return window.__status.slice(-5);");
    page_script(*main, "window.__status = []; return null;");
    ASSERT_TRUE(wait_until([&] { return statuses_near(*main, want); }, kLong));  // three status events later, still there
    seek = seek_state(*main);
    ASSERT_TRUE(seek);
    EXPECT_NEAR(seek->value, want, kSeekSlack) << "the thumb";
    EXPECT_EQ(seek->time, time_text(seek->value, seek->max));
  }

  // No key, mouse button or script reloads the page or takes it back: the
  // tile, its widgets and the page's own state stay.
  page_script(*main, "window.__kept = 'yes'; window.__keys = [];"
                     " document.addEventListener('keydown', (e) => window.__keys.push(e.key)); return null;");
  ASSERT_TRUE(xdotool("mousemove " + point(screen_w - 300, screen_h / 2) +
                      " sleep 0.2 click 1 key F5 key ctrl+r click 8 click 9 key Shift"));
  EXPECT_TRUE(wait_until([&] { return page_script(*main, "return window.__keys;") ==
                                      json{"F5", "Control", "r", "Shift"}; }, kLong))
      << page_script(*main, "return window.__keys;");
  page_script(*main, "location.reload(); return null;");
  on_main_thread([] {});
  EXPECT_EQ(only_tile_rect(*main), tile);
  EXPECT_EQ(count_of(*main, ".video-tile.active .control-bar .seek"), 1);
  EXPECT_EQ(page_script(*main, "return window.__kept;"), "yes");

  // A double click while the page is busy after the first click: the two
  // clicks came 120 ms apart, so the tile fills the screen.
  page_script(*main, R"(window.__busy = true;
    window.addEventListener('click', () => {
      if (!window.__busy) return;
      window.__busy = false;
      const end = performance.now() + 800;
      while (performance.now() < end) {}
    });
    return null;)");
  const std::string double_click = "mousemove " + point(tile.x + tile.width / 2, tile.y + tile.height / 2) +
                                   " sleep 0.2 click --repeat 2 --delay 120 1 sleep 0.3 mousemove_relative 5 5";
  ASSERT_TRUE(xdotool(double_click));
  EXPECT_TRUE(wait_until([&] { return only_tile_rect(*main) == Rect{0, 0, screen_w, screen_h}; }, kLong))
      << page_tiles(*main);
  ASSERT_TRUE(xdotool(double_click));
  ASSERT_TRUE(wait_until([&] { return only_tile_rect(*main) == tile; }, kLong)) << page_tiles(*main);

  // The narrowest tile: its control bar ends at the tile's right edge, and
  // keeps its seek slider within the tile, drawn there (the thumb's white
  // disc) and taking a click on its track.
  {
    const auto edge = element_rect(*main, ".video-tile .edge-r");
    ASSERT_TRUE(edge);
    const int hx = edge->x + edge->width / 2, hy = edge->y + edge->height / 2;
    ASSERT_TRUE(pointer_drag(hx, hy, hx - tile.width, hy));
  }
  const Rect narrow{tile.x, tile.y, 120, tile.height};
  ASSERT_TRUE(wait_until([&] { return only_tile_rect(*main) == narrow; }, kLong)) << page_tiles(*main);
  const json outside = page_script(*main, R"(const bar = document.querySelector('.video-tile .control-bar');
    const b = bar.getBoundingClientRect();
    const tile = bar.closest('.video-tile').getBoundingClientRect();
    const y = b.y + b.height / 2;
    const hits = [];
    for (let x = tile.right + 1; x < tile.right + 240; x += 4)
      if (bar.contains(document.elementFromPoint(x, y))) hits.push(x);
    return hits;)");
  EXPECT_EQ(outside, json::array()) << "the bar takes the pointer beyond its tile";
  {
    seek = seek_state(*main);
    ASSERT_TRUE(seek);
    ASSERT_GE(seek->slider.x, narrow.x) << seek->slider;
    ASSERT_LE(seek->slider.x + seek->slider.width, narrow.x + narrow.width) << seek->slider;
    ASSERT_GE(seek->slider.width, 40) << seek->slider;
    const int y = seek->slider.y + seek->slider.height / 2;
    const int thumb = seek->thumb_x();
    EXPECT_TRUE(wait_until([&] {
      const unsigned long rgb = x.grab(DefaultRootWindow(x.get()), thumb, y, 1, 1).at(0, 0);
      return ((rgb >> 16) & 0xff) > 0xc0 && ((rgb >> 8) & 0xff) > 0xc0 && (rgb & 0xff) > 0xc0;
    }, kLong)) << "no thumb drawn at " << thumb << ", " << y;
    // On the track, away from the thumb (a press on the thumb only takes it).
    const double want = (seek->value < seek->max / 2 ? 0.8 : 0.2) * seek->max;
    ASSERT_TRUE(xdotool("mousemove " + point(seek->thumb_x(want), y) + " sleep 0.2 click 1"));
    EXPECT_TRUE(wait_until([&] { return statuses_near(*main, want); }, kLong))
        << "want " << want << "; status " << page_script(*main, "return window.__status.slice(-5);");
  }
  EXPECT_EQ(page_script(*main, "return window.__kept;"), "yes") << "the page was loaded again";

  // Closed as a user closes it, so no player is left for the loop's end.
  ASSERT_TRUE(click_element(*main, ".video-tile .tile-close"));
  EXPECT_TRUE(wait_until([&] { return count_of(*main, ".video-tile") == 0; }, kLong));
}

TEST(PageInTheWebview, MenusReloadsTheDialogTheSeekDragDoubleClicksThePanelAndTheNarrowBarBehave) {
  e2e::run_program_scenario(scenario);
}

}  // namespace
}  // namespace vexa
