// The page as the real webview draws it and real input reaches it, in the
// running application, one behaviour per test: no webview menu in either
// window; the file dialogs as modal children of the windows that opened
// them; the side panel and a tile beneath it; the seek thumb dragged with the
// pointer; no reload; a double click on a busy page; the control bar of the
// narrowest tile.
#include "app_harness.h"
#include "file_dialog.h"
#include "overlay_page.h"
#include "page_script.h"
#include "pointer.h"
#include "program_scenario.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "overlay_scenario.h"  // after GoogleTest: it brings Xlib, which defines macros such as None and Bool
#include "tile_stack.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace vexa {
namespace {

using e2e::click_element;
using e2e::element_rect;
using e2e::kLong;
using e2e::mousemove;
using e2e::new_tile_rect;
using e2e::only_tile_rect;
using e2e::Overlay;
using e2e::page_tiles;
using e2e::pointer_drag;
using e2e::Rect;
using e2e::seek_state;
using e2e::SeekState;
using e2e::time_text;
using e2e::xdotool;
using nlohmann::json;
using platform::App;
using platform::Window;
using test_support::page_script;
using test_support::wait_until;
using test_support::XConnection;

int count_of(Window page, const std::string& selector) {
  const json n = page_script(page, "return document.querySelectorAll(" + json(selector).dump() + ").length;");
  return n.is_number() ? n.get<int>() : -1;
}

// A right click at (x, y) on `page`'s window opens no window of any kind. The
// page's contextmenu event shows the click arrived; the webview asks for its
// menu while dispatching it, so once a later script answer and the program's
// handling of its input are through, a menu would be mapped.
::testing::AssertionResult right_click_opens_nothing(Window page, const XConnection& x, int x_pos, int y_pos) {
  page_script(page,
              "window.__menus = 0; window.addEventListener('contextmenu', () => { window.__menus += 1; });"
              " return null;");
  const auto before = x.mapped_toplevels();
  if (!xdotool(mousemove(x_pos, y_pos) + " sleep 0.2 click 3"))
    return ::testing::AssertionFailure() << "xdotool failed";
  if (!wait_until([&] { return page_script(page, "return window.__menus;") == 1; }, kLong))
    return ::testing::AssertionFailure() << "the right click never reached the page";
  page_script(page, "return null;");
  if (!test_support::wait_for_input_handled())
    return ::testing::AssertionFailure() << "the program never caught up with its input";
  const auto after = x.mapped_toplevels();
  if (after == before) return ::testing::AssertionSuccess();
  (void)xdotool("key Escape");  // a menu holds the pointer and keys until it is dismissed
  return ::testing::AssertionFailure() << "the right click mapped " << after.size() - before.size() << " window(s)";
}

// The file dialog is up as a modal child of `parent`.
::testing::AssertionResult dialog_belongs_to(const XConnection& x, ::Window parent, ::Window& dialog) {
  if ((dialog = e2e::wait_for_file_dialog(x)) == 0)
    return ::testing::AssertionFailure() << "the file dialog never appeared";
  if (x.transient_for(dialog) != parent)
    return ::testing::AssertionFailure() << "the dialog's parent is " << x.transient_for(dialog);
  if (!x.has_wm_state(dialog, "_NET_WM_STATE_MODAL")) return ::testing::AssertionFailure() << "the dialog is not modal";
  return ::testing::AssertionSuccess();
}

// The launcher's page once it has loaded, with its X window.
struct Launcher {
  explicit Launcher(App app) : page(app.get_window("launcher")) {
    if (page && test_support::wait_for_page(*page, kLong)) window = page->native_handle().value_or(0);
  }
  std::optional<Window> page;
  ::Window window = 0;
};

// Where a press hits the overlay's page alone: right of the side panel and of
// a tile at the centre.
int open_x(const Overlay& o) { return o.screen_w - 300; }

// A tile of video_audio.mp4 dropped at the screen's centre, where a new tile
// from the file dialog would come too; its rectangle.
std::optional<Rect> centre_tile(const Overlay& o) {
  return e2e::drop_tile(*o.page, e2e::fixture("video_audio.mp4"), o.screen_w / 2, o.screen_h / 2, 1);
}

// Closed as a user closes it, so no player is left for the loop's end.
void close_the_tile(Window page) {
  ASSERT_TRUE(click_element(page, ".video-tile .tile-close"));
  EXPECT_TRUE(wait_until([&] { return count_of(page, ".video-tile") == 0; }, kLong));
}

// Each status event of the tile, its position, in window.__status.
void record_statuses(Window page) {
  page_script(page,
              "window.__status = []; await window.__VEXA__.listen('mpv:time-pos',"
              " (e) => window.__status.push(e.payload.position)); return null;");
}

constexpr double kSeekSlack = 0.5;  // seconds: a pixel of the slider and the slider's step

// The page's last three status events tell of `want`.
bool statuses_near(Window page, double want) {
  const json s = page_script(page, "return window.__status.slice(-3);");
  return s.size() == 3 && std::abs(s[0].get<double>() - want) < kSeekSlack &&
         std::abs(s[2].get<double>() - want) < kSeekSlack;
}

// The tile paused with its control bar's play button; its seek slider once
// it knows the duration.
std::optional<SeekState> pause_the_tile(Window page) {
  if (!wait_until([&] { return page_tiles(page)[0]["barShown"] == true; }, kLong)) return std::nullopt;
  if (!click_element(page, ".video-tile .control-bar .ctrl-btn")) return std::nullopt;
  if (!wait_until([&] { return page_tiles(page)[0]["play"] == "▶"; }, kLong)) return std::nullopt;
  std::optional<SeekState> seek;
  if (!wait_until([&] { return (seek = seek_state(page)) && seek->max > 0; }, kLong)) return std::nullopt;
  return seek;
}

TEST(PageInTheWebview, ARightClickOnTheLauncherOpensNoMenu) {
  e2e::run_program_scenario([](App app) {
    XConnection x;
    ASSERT_TRUE(x.get());
    Launcher launcher(app);
    ASSERT_NE(launcher.window, 0u);
    const auto origin = launcher.page->inner_position();
    ASSERT_TRUE(origin);
    EXPECT_TRUE(right_click_opens_nothing(*launcher.page, x, origin->x + 200, origin->y + 20));
  });
}

TEST(PageInTheWebview, TheSoloButtonsDialogIsAModalChildOfTheLauncherAndCancelLeavesIt) {
  e2e::run_program_scenario([](App app) {
    XConnection x;
    ASSERT_TRUE(x.get());
    Launcher launcher(app);
    ASSERT_NE(launcher.window, 0u);
    ASSERT_TRUE(click_element(*launcher.page, ".modes .mode:nth-child(2)"));
    ::Window dialog = 0;
    EXPECT_TRUE(dialog_belongs_to(x, launcher.window, dialog));
    ASSERT_NE(dialog, 0u);
    x.request_close(dialog);  // cancelled: the launcher stays as it was
    ASSERT_TRUE(wait_until([&] { return count_of(*launcher.page, ".mode:disabled") == 0; }, kLong));
    EXPECT_EQ(count_of(*launcher.page, ".launcher__error"), 0);
    EXPECT_EQ(x.mapped_window_named(e2e::kFileDialogTitle), 0u);
  });
}

TEST(PageInTheWebview, ARightClickOnTheOverlayOpensNoMenu) {
  e2e::run_on_overlay([](Overlay& o) {
    ASSERT_TRUE(wait_until([&] { return count_of(*o.page, ".movie-left-panel") == 1; }, kLong));
    EXPECT_TRUE(right_click_opens_nothing(*o.page, o.x, open_x(o), o.screen_h / 2));
  });
}

// Ctrl+O's dialog is a modal child of the overlay. Given the keyboard, as a
// window manager gives it to a new dialog, it keeps it through a press on
// the overlay: the path typed there and Enter (then Open, where the dialog's
// empty list of recent files ignores Enter) choose the file (with the
// emergency stop on, Enter on the overlay would end the program).
TEST(PageInTheWebview, CtrlOsDialogKeepsTheKeyboardThroughAPressOnTheOverlayAndOpensTheTypedFile) {
  e2e::run_on_overlay([](Overlay& o) {
    Window main = *o.page;
    // The page writes the setting as it starts.
    ASSERT_TRUE(wait_until(
        [&] { return page_script(main, "return localStorage.getItem('vexaplayerqzv.emergencyStop');") == "1"; },
        kLong));
    ASSERT_TRUE(xdotool(mousemove(open_x(o), o.screen_h / 2) + " sleep 0.2 click 1 key ctrl+o"));
    ::Window dialog = 0;
    EXPECT_TRUE(dialog_belongs_to(o.x, o.window, dialog));
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(xdotool("windowfocus --sync " + std::to_string(dialog)));
    ASSERT_TRUE(xdotool(mousemove(o.screen_w - 100, o.screen_h - 100) + " sleep 0.2 click 1"));
    ASSERT_TRUE(test_support::wait_for_input_handled());
    EXPECT_EQ(o.x.input_focus(), dialog) << "the press on the overlay took the keyboard";
    ASSERT_TRUE(e2e::type_into_file_dialog(dialog, e2e::fixture("video_audio.mp4")));
    const Rect placed = new_tile_rect(o.screen_w / 2, o.screen_h / 2, o.screen_w, o.screen_h);
    ASSERT_TRUE(wait_until([&] { return only_tile_rect(main) == placed; }, kLong)) << page_tiles(main);
    EXPECT_TRUE(main.is_alive());
    EXPECT_EQ(o.x.mapped_window_named(e2e::kFileDialogTitle), 0u);
    close_the_tile(main);
  });
}

// The side panel as drawn: a tile moved under its lower part (below its
// nominal guard) hides it, and the tile's top left corner takes presses.
TEST(PageInTheWebview, ATileUnderTheSidePanelsLowerPartHidesIt) {
  e2e::run_on_overlay([](Overlay& o) {
    Window main = *o.page;
    ASSERT_TRUE(wait_until([&] { return count_of(main, ".movie-left-panel") == 1; }, kLong));
    const auto panel = element_rect(main, ".movie-left-panel");
    ASSERT_TRUE(panel);
    const auto placed = centre_tile(o);
    ASSERT_TRUE(placed);
    const Rect tile{100, panel->y + panel->height - 20, placed->width, placed->height};
    ASSERT_TRUE(pointer_drag(placed->x + placed->width / 2, placed->y + placed->height / 2, tile.x + tile.width / 2,
                             tile.y + tile.height / 2));
    ASSERT_TRUE(wait_until([&] { return only_tile_rect(main) == tile; }, kLong)) << page_tiles(main);
    EXPECT_EQ(count_of(main, ".movie-left-panel"), 0) << "panel " << *panel << ", tile " << tile;
    EXPECT_EQ(page_script(main, "return !!document.elementFromPoint(" + std::to_string(tile.x + 8) + ", " +
                                    std::to_string(tile.y + 8) + ")?.closest('.video-tile');"),
              true);
    close_the_tile(main);
  });
}

// Paused, its seek thumb dragged 150 px to the right (to the left when it
// was paused near the end): the tile is sought there, and the thumb and the
// time stay there.
TEST(PageInTheWebview, TheSeekThumbDraggedSeeksAndStaysWhereItWasLeft) {
  e2e::run_on_overlay([](Overlay& o) {
    Window main = *o.page;
    ASSERT_TRUE(centre_tile(o));
    record_statuses(main);
    auto seek = pause_the_tile(main);
    ASSERT_TRUE(seek);
    const int from_x = seek->thumb_x();
    const int y = seek->slider.y + seek->slider.height / 2;
    // The clip loops: paused near its end, the thumb goes back instead.
    const double step = 150 / seek->travel() * seek->max;
    const int dx = seek->value + step < seek->max - kSeekSlack ? 150 : -150;
    const double want = seek->value + (dx > 0 ? step : -step);
    ASSERT_TRUE(pointer_drag(from_x, y, from_x + dx, y));
    EXPECT_TRUE(wait_until([&] { return statuses_near(main, want); }, kLong))
        << "want " << want << "; status " << page_script(main, "return window.__status.slice(-5);");
    page_script(main, "window.__status = []; return null;");
    ASSERT_TRUE(
        wait_until([&] { return statuses_near(main, want); }, kLong));  // three status events later, still there
    seek = seek_state(main);
    ASSERT_TRUE(seek);
    EXPECT_NEAR(seek->value, want, kSeekSlack) << "the thumb";
    EXPECT_EQ(seek->time, time_text(seek->value, seek->max));
    close_the_tile(main);
  });
}

// No key, mouse button or script reloads the page or takes it back: the
// tile, its widgets and the page's own state stay.
TEST(PageInTheWebview, NoKeyButtonOrScriptReloadsThePage) {
  e2e::run_on_overlay([](Overlay& o) {
    Window main = *o.page;
    const auto tile = centre_tile(o);
    ASSERT_TRUE(tile);
    page_script(main,
                "window.__kept = 'yes'; window.__keys = [];"
                " document.addEventListener('keydown', (e) => window.__keys.push(e.key)); return null;");
    ASSERT_TRUE(xdotool(mousemove(open_x(o), o.screen_h / 2) +
                        " sleep 0.2 click 1 key F5 key ctrl+r click 8 click 9 key Shift"));
    EXPECT_TRUE(wait_until(
        [&] {
          return page_script(main, "return window.__keys;") == json{"F5", "Control", "r", "Shift"};
        },
        kLong))
        << page_script(main, "return window.__keys;");
    page_script(main, "location.reload(); return null;");
    ASSERT_TRUE(test_support::wait_for_input_handled());
    EXPECT_EQ(only_tile_rect(main), tile);
    EXPECT_EQ(count_of(main, ".video-tile.active .control-bar .seek"), 1);
    EXPECT_EQ(page_script(main, "return window.__kept;"), "yes");
    close_the_tile(main);
  });
}

// A double click while the page is busy after the first click: the two
// clicks came together, so the tile fills the screen; another one puts it
// back.
TEST(PageInTheWebview, ADoubleClickOnABusyPageFillsTheScreenWithTheTile) {
  e2e::run_on_overlay([](Overlay& o) {
    Window main = *o.page;
    const auto tile = centre_tile(o);
    ASSERT_TRUE(tile);
    page_script(main, R"(window.__busy = true;
      window.addEventListener('click', () => {
        if (!window.__busy) return;
        window.__busy = false;
        const end = performance.now() + 800;
        while (performance.now() < end) {}
      });
      return null;)");
    const int cx = tile->x + tile->width / 2, cy = tile->y + tile->height / 2;
    ASSERT_TRUE(test_support::double_click(cx, cy));
    EXPECT_TRUE(wait_until(
        [&] {
          return only_tile_rect(main) == Rect{0, 0, o.screen_w, o.screen_h};
        },
        kLong))
        << page_tiles(main);
    ASSERT_TRUE(test_support::double_click(cx, cy));
    ASSERT_TRUE(wait_until([&] { return only_tile_rect(main) == tile; }, kLong)) << page_tiles(main);
    close_the_tile(main);
  });
}

// The narrowest tile: its control bar ends at the tile's right edge, and
// keeps its seek slider within the tile, drawn there (the thumb's white
// disc) and taking a click on its track.
TEST(PageInTheWebview, TheNarrowestTilesBarStaysWithinItIsDrawnAndTakesAClickOnItsTrack) {
  e2e::run_on_overlay([](Overlay& o) {
    Window main = *o.page;
    const auto tile = centre_tile(o);
    ASSERT_TRUE(tile);
    record_statuses(main);
    ASSERT_TRUE(pause_the_tile(main));
    {
      const auto edge = element_rect(main, ".video-tile .edge-r");
      ASSERT_TRUE(edge);
      const int hx = edge->x + edge->width / 2, hy = edge->y + edge->height / 2;
      ASSERT_TRUE(pointer_drag(hx, hy, hx - tile->width, hy));
    }
    const Rect narrow{tile->x, tile->y, 120, tile->height};
    ASSERT_TRUE(wait_until([&] { return only_tile_rect(main) == narrow; }, kLong)) << page_tiles(main);
    const json outside = page_script(main, R"(const bar = document.querySelector('.video-tile .control-bar');
      const b = bar.getBoundingClientRect();
      const tile = bar.closest('.video-tile').getBoundingClientRect();
      const y = b.y + b.height / 2;
      const hits = [];
      for (let x = tile.right + 1; x < tile.right + 240; x += 4)
        if (bar.contains(document.elementFromPoint(x, y))) hits.push(x);
      return hits;)");
    EXPECT_EQ(outside, json::array()) << "the bar takes the pointer beyond its tile";
    const auto seek = seek_state(main);
    ASSERT_TRUE(seek);
    ASSERT_GE(seek->slider.x, narrow.x) << seek->slider;
    ASSERT_LE(seek->slider.x + seek->slider.width, narrow.x + narrow.width) << seek->slider;
    ASSERT_GE(seek->slider.width, 40) << seek->slider;
    const int y = seek->slider.y + seek->slider.height / 2;
    const int thumb = seek->thumb_x();
    EXPECT_TRUE(wait_until(
        [&] {
          const unsigned long rgb = o.x.grab(DefaultRootWindow(o.x.get()), thumb, y, 1, 1).at(0, 0);
          return ((rgb >> 16) & 0xff) > 0xc0 && ((rgb >> 8) & 0xff) > 0xc0 && (rgb & 0xff) > 0xc0;
        },
        kLong))
        << "no thumb drawn at " << thumb << ", " << y;
    // On the track, away from the thumb (a press on the thumb only takes it).
    const double want = (seek->value < seek->max / 2 ? 0.8 : 0.2) * seek->max;
    ASSERT_TRUE(xdotool(mousemove(seek->thumb_x(want), y) + " sleep 0.2 click 1"));
    EXPECT_TRUE(wait_until([&] { return statuses_near(main, want); }, kLong))
        << "want " << want << "; status " << page_script(main, "return window.__status.slice(-5);");
    close_the_tile(main);
  });
}

}  // namespace
}  // namespace vexa
