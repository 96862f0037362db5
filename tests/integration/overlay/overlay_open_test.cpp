// Opening the overlay in the running application: the launcher page invokes
// launch_multi, "main" becomes the overlay over the whole screen, tiles play
// on real libmpv beneath the real embedded page, and what the screen shows is
// the page blended over the live video. Run at GDK scale 1 and 2 under
// xcompmgr; the driver thread works the page and reads the X server.
#include "app_harness.h"
#include "ipc/app_overlay.h"
#include "tile/tile_stacking.h"
#include "ipc/dispatcher.h"
#include "page_script.h"
#include "platform/app.h"
#include "tile/tile_lifecycle.h"
#include "tile/tile_manager.h"
#include "tile/tile_playback.h"
#include "overlay/overlay_window.h"
#include "overlay/passthrough.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// After GoogleTest: Xlib defines macros such as None and Bool.
#include "x_state.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace vexa {
namespace {

using nlohmann::json;
using platform::App;
using platform::Window;

using test_support::on_main_thread;
using test_support::Pixels;
using test_support::wait_for_page;
using test_support::wait_until;

using test_support::js;

// Starts launch_multi from a page without waiting: the launcher's page goes
// with its window before the answer could arrive.
void start_launch_multi(Window page) { js(page, "window.__VEXA__.invoke('launch_multi'); return null;"); }

std::string fixture(const std::string& name) { return std::string(VEXA_FIXTURES_DIR) + "/" + name; }

int channel(unsigned long pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// Whether `seen` is `over` (0xRRGGBB at `alpha`) blended over `beneath`.
bool is_blend(unsigned long seen, unsigned long over, double alpha, unsigned long beneath, int tolerance) {
  for (int shift : {16, 8, 0}) {
    const double expected = alpha * channel(over, shift) + (1 - alpha) * channel(beneath, shift);
    if (std::abs(channel(seen, shift) - expected) > tolerance) return false;
  }
  return true;
}

// Tile rectangles (logical) that fit the screen at scale 1 and 2 alike.
constexpr int kTileAX = 20, kTileAY = 20, kTileAW = 640, kTileAH = 400;
constexpr int kControlStrip = 36;

void scenario(App app, double scale, std::atomic<bool>& finished) {
  test_support::XConnection x;
  ASSERT_TRUE(x.get());
  const int screen_w = DisplayWidth(x.get(), DefaultScreen(x.get()));
  const int screen_h = DisplayHeight(x.get(), DefaultScreen(x.get()));
  const int logical_w = static_cast<int>(std::lround(screen_w / scale));
  const int logical_h = static_cast<int>(std::lround(screen_h / scale));

  // Opening from the launcher: the launcher closes, "main" covers the screen.
  auto launcher = app.get_window("launcher");
  ASSERT_TRUE(launcher);
  ASSERT_TRUE(wait_for_page(*launcher));
  EXPECT_FALSE(app.get_window("main"));
  EXPECT_FALSE(app_overlay(app)->tiles());
  start_launch_multi(*launcher);
  EXPECT_TRUE(wait_until([&] { return !launcher->is_alive(); }));
  auto main = app.get_window("main");
  ASSERT_TRUE(main);
  EXPECT_EQ(main->is_visible(), true);
  EXPECT_EQ(main->is_decorated(), false);
  auto xid = main->native_handle();
  ASSERT_TRUE(xid);
  const ::Window toplevel = *xid;
  EXPECT_TRUE(wait_until([&] {
    const XWindowAttributes a = x.attributes(toplevel);
    return a.map_state == IsViewable && a.width == screen_w && a.height == screen_h &&
           x.root_position(toplevel) == std::pair{0, 0};
  }));
  auto manager = app_overlay(app)->tiles();
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->screen_rect.copy(), (ScreenRect{0, 0, logical_w, logical_h}));
  EXPECT_EQ(manager->scale(), scale);
  ASSERT_TRUE(app_overlay(app)->opened());
  EXPECT_EQ(app_overlay(app)->opened()->xid, toplevel);
  EXPECT_EQ(app_overlay(app)->overlay_scale.load(), scale);
  ASSERT_TRUE(wait_for_page(*main));

  // A second call sets nothing up again: it only closes the launcher.
  {
    auto again = app.build_window(app.context().windows[0]);
    ASSERT_TRUE(again) << again.error();
    ASSERT_TRUE(wait_for_page(*again));
    start_launch_multi(*again);
    EXPECT_TRUE(wait_until([&] { return !again->is_alive(); }));
    EXPECT_EQ(test_support::settled_invoke(*main, "launch_multi"), "resolved: null");  // no launcher left: still null
    EXPECT_EQ(app_overlay(app)->tiles(), manager);
    EXPECT_EQ(main->is_visible(), true);
    EXPECT_EQ(app.get_window("main")->native_handle(), xid);
  }

  // Screen change: a resize lays the tiles out for the monitor again and
  // tells the page its logical size; the layout listener takes the
  // decorations off again after a move.
  {
    js(*main, R"(window.__screens = [];
      await window.__VEXA__.listen('overlay:screen-changed', (e) => window.__screens.push(e.payload));
      return null;)");
    *manager->screen_rect.lock() = ScreenRect{0, 0, 100, 100};
    ASSERT_TRUE(main->set_size(logical_w / 2.0, logical_h / 2.0));
    EXPECT_TRUE(wait_until([&] { return js(*main, "return window.__screens.length;").get<int>() >= 1; }));
    EXPECT_EQ(js(*main, "return window.__screens.at(-1);"), json({{"width", logical_w}, {"height", logical_h}}));
    EXPECT_EQ(manager->screen_rect.copy(), (ScreenRect{0, 0, logical_w, logical_h}));
    ASSERT_TRUE(main->set_size(logical_w, logical_h));
    EXPECT_TRUE(wait_until([&] { return x.attributes(toplevel).width == screen_w; }));

    ASSERT_TRUE(main->set_decorations(true));
    EXPECT_EQ(main->is_decorated(), true);
    ASSERT_TRUE(main->set_position(8, 8));
    EXPECT_TRUE(wait_until([&] { return main->is_decorated() == false; }));
    ASSERT_TRUE(main->set_position(0, 0));
    EXPECT_TRUE(wait_until([&] { return x.root_position(toplevel) == std::pair{0, 0}; }));
  }

  // Tiles on the real overlay: their surfaces beneath the page's windows,
  // the active one highest among them.
  auto create = [&](const std::string& id, const std::string& file, int rx, int ry, int rw, int rh) {
    return on_main_thread([&] { return create_tile(*manager, id, fixture(file), rx, ry, rw, rh); });
  };
  auto a = create("tile-a", "video_only.mkv", kTileAX, kTileAY, kTileAW, kTileAH);
  ASSERT_TRUE(a) << a.error().text();
  auto b = create("tile-b", "video_audio.mp4", logical_w - 200, logical_h - 240, 180, 150);
  ASSERT_TRUE(b) << b.error().text();
  auto surface_of = [&](const std::string& id) -> ::Window {
    auto tiles = manager->tile_map.lock();
    Tile* tile = find_tile(*tiles, id);
    return tile ? tile->surface.id() : 0;
  };
  const ::Window surface_a = surface_of("tile-a"), surface_b = surface_of("tile-b");
  auto expect_stacking = [&](::Window highest_surface) {
    XSync(x.get(), False);
    const auto order = x.children_top_first(toplevel);
    std::vector<::Window> surfaces, others;
    bool surface_seen = false, page_beneath_surface = false;
    for (::Window w : order) {
      if (x.has_class(w, "VexaPlayerQZVChildSurface")) {
        surfaces.push_back(w);
        surface_seen = true;
      } else {
        others.push_back(w);
        if (surface_seen) page_beneath_surface = true;
      }
    }
    EXPECT_FALSE(page_beneath_surface);
    EXPECT_EQ(surfaces.size(), 2u);
    ASSERT_FALSE(surfaces.empty());
    EXPECT_EQ(surfaces.front(), highest_surface);
    auto webview = main->webview_native_handle();
    ASSERT_TRUE(webview);
    EXPECT_NE(std::find(others.begin(), others.end(), *webview), others.end());
  };
  expect_stacking(surface_b);

  // The status poller tells the page about every tile.
  js(*main, R"(window.__times = new Set();
    await window.__VEXA__.listen('mpv:time-pos', (e) => window.__times.add(e.payload.id));
    return null;)");
  EXPECT_TRUE(wait_until([&] {
    return js(*main, "return [...window.__times].sort();") == json({"tile-a", "tile-b"});
  }));

  ASSERT_TRUE(on_main_thread([&] { return activate_tile(*manager, "tile-a"); }));
  expect_stacking(surface_a);

  // What the screen shows: a half-transparent page element over the playing
  // tile is the blend of the element and the live video; a page area with no
  // video beneath stays as it is.
  {
    const int ax = static_cast<int>(kTileAX * scale), ay = static_cast<int>(kTileAY * scale);
    const int aw = static_cast<int>(kTileAW * scale), ah = static_cast<int>((kTileAH - kControlStrip) * scale);
    const int sx = static_cast<int>(kTileAX * scale), sy = static_cast<int>((logical_h - 80) * scale);
    const int sw = static_cast<int>(200 * scale), sh = static_cast<int>(50 * scale);
    // The page knows nothing of tiles made natively and shows its empty-overlay
    // backdrop: hide it, so that only the two test elements are drawn.
    js(*main,
       "document.getElementById('app').style.visibility = 'hidden';"
       "const add = (css) => { const e = document.createElement('div'); e.style.cssText = "
       "'position:fixed;z-index:2147483647;pointer-events:none;' + css; document.body.appendChild(e); };"
       "add('left:" +
           std::to_string(kTileAX) + "px;top:" + std::to_string(kTileAY) + "px;width:" + std::to_string(kTileAW) +
           "px;height:" + std::to_string(kTileAH - kControlStrip) +
           "px;background:rgba(255,0,0,0.5)');"
           "add('left:" +
           std::to_string(kTileAX) + "px;top:" + std::to_string(logical_h - 80) +
           "px;width:200px;height:50px;background:rgba(0,0,255,0.5)');"
           "await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); return null;");
    const ::Window root = DefaultRootWindow(x.get());
    // The page's element is drawn: reddish over the video.
    EXPECT_TRUE(wait_until([&] {
      Pixels p = x.grab(root, ax + aw / 2, ay + ah / 2, 1, 1);
      return !p.values.empty() && channel(p.values[0], 16) >= 128;
    }));
    // And the bluish one over the static area, which may reach the screen in a
    // later update: the baseline is taken once it is there.
    EXPECT_TRUE(wait_until([&] {
      Pixels p = x.grab(root, sx, sy, sw, sh);
      return !p.values.empty() &&
             std::ranges::all_of(p.values, [](unsigned long v) { return channel(v, 0) >= channel(v, 16) + 64; });
    }));
    Pixels first = x.grab(root, ax, ay, aw, ah);
    Pixels still_first = x.grab(root, sx, sy, sw, sh);
    bool video_moved = wait_until([&] { return x.grab(root, ax, ay, aw, ah).values != first.values; });
    EXPECT_TRUE(video_moved) << "the video area never changed on screen";
    EXPECT_EQ(x.grab(root, sx, sy, sw, sh).values, still_first.values) << "a static page area changed";

    // Paused, the frame on screen is the page's red at half over the video's
    // own pixels, read from the tile's surface.
    ASSERT_EQ(on_main_thread([&] { return toggle_tile_playback(*manager, "tile-a"); }).value_or(true), false);
    auto stable = [&] {
      Pixels before = x.grab(surface_a, 0, 0, aw, ah);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return x.grab(surface_a, 0, 0, aw, ah).values == before.values;
    };
    EXPECT_TRUE(wait_until(stable));
    int mismatches = 0, compared = 0;
    std::string sample;
    const bool blended = wait_until([&] {
      Pixels video = x.grab(surface_a, 0, 0, aw, ah);
      Pixels screen = x.grab(root, ax, ay, aw, ah);
      if (video.values.empty() || screen.values.empty()) return false;
      mismatches = compared = 0;
      sample.clear();
      for (int yy = 2; yy < ah - 2; yy += 5)
        for (int xx = 2; xx < aw - 2; xx += 5) {
          ++compared;
          if (!is_blend(screen.at(xx, yy), 0xFF0000, 0.5, video.at(xx, yy), 6)) {
            if (++mismatches < 6) {
              char text[96];
              std::snprintf(text, sizeof text, " (%d,%d) screen %06lx video %06lx;", xx, yy, screen.at(xx, yy),
                            video.at(xx, yy));
              sample += text;
            }
          }
        }
      return mismatches == 0;
    });
    EXPECT_TRUE(blended) << mismatches << " of " << compared << " pixels are not the blend:" << sample;
    std::vector<unsigned long> video_colours = x.grab(surface_a, 0, 0, aw, ah).values;
    std::sort(video_colours.begin(), video_colours.end());
    EXPECT_GT(std::unique(video_colours.begin(), video_colours.end()) - video_colours.begin(), 8)
        << "the surface shows no picture to blend with";
  }

  // Click-through on the real overlay: the toplevel's input shape is empty,
  // every surface lets the pointer through; off again restores both.
  {
    ASSERT_TRUE(on_main_thread([&] { return apply_passthrough_flag(*app_overlay(app), true); }));
    XSync(x.get(), False);
    EXPECT_EQ(x.input_rectangles(toplevel), 0);
    EXPECT_EQ(x.input_rectangles(surface_a), 0);
    EXPECT_EQ(x.input_rectangles(surface_b), 0);
    ASSERT_TRUE(on_main_thread([&] { return apply_passthrough_flag(*app_overlay(app), false); }));
    XSync(x.get(), False);
    EXPECT_EQ(x.input_rectangles(toplevel), 1);
    EXPECT_EQ(x.input_rectangles(surface_a), 1);
    EXPECT_EQ(x.input_rectangles(surface_b), 1);
  }

  on_main_thread([&] {
    destroy_all_tiles(*manager);
    return 0;
  });

  // Once "main" is gone a launcher opens a new overlay; commands keep finding
  // the first tile manager and the slots keep the first window.
  {
    auto launcher2 = app.build_window(app.context().windows[0]);
    ASSERT_TRUE(launcher2) << launcher2.error();
    ASSERT_TRUE(main->close());
    EXPECT_TRUE(wait_until([&] { return !main->is_alive(); }));
    ASSERT_TRUE(wait_for_page(*launcher2));
    start_launch_multi(*launcher2);
    EXPECT_TRUE(wait_until([&] { return !launcher2->is_alive(); }));
    auto reopened = app.get_window("main");
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->is_visible(), true);
    EXPECT_NE(reopened->native_handle(), xid);
    EXPECT_EQ(app_overlay(app)->tiles(), manager);
    auto* first = dynamic_cast<FrameworkOverlayWindow*>(app_overlay(app)->opened()->window.get());
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->window().is_alive());  // the first overlay, not the open one
  }
  finished = true;
}

TEST(OverlayOpen, LauncherOpensTheOverlayWithTilesBeneathItsPage) {
  const char* gdk_scale = std::getenv("GDK_SCALE");
  const double scale = gdk_scale ? std::atof(gdk_scale) : 1.0;
  std::atomic<bool> finished = false;
  auto status = test_support::run_driven_app({.invoke_handler = invoke_handler},
                                             [scale, &finished](App a) { scenario(a, scale, finished); });
  ASSERT_TRUE(status) << status.error();
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace vexa
