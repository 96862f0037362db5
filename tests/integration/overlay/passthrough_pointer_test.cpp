// Click-through on the overlay that launch_multi opens, driven with real
// pointer input (XTest through xdotool): a file drag from a real XDND source
// onto the click-through overlay, the overlay taking the pointer while the
// drag is over it, the drop reaching the page as overlay:file-drop in
// logical pixels; a drag that leaves gives click-through back by itself, and
// is still taken when it comes back after that; the
// cursor watcher opens the close button's corner to the pointer and shuts it
// again, changing the input shape only when its wish changes. Run at GDK
// scale 1 and 2.
#include "app_harness.h"
#include "ipc/app_overlay.h"
#include "drag_source.h"
#include "ipc/dispatcher.h"
#include "page_script.h"
#include "platform/event_loop.h"
#include "tile/tile_lifecycle.h"
#include "tile/tile_manager.h"
#include "wait_until.h"
#include "overlay/cursor_watcher.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// After GoogleTest: Xlib defines macros such as None and Bool.
#include "passthrough_overlay.h"

#include <X11/extensions/shape.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace vexa {
namespace {

using nlohmann::json;
using passthrough_overlay_test::enter_passthrough_mode;
using passthrough_overlay_test::kLong;
using passthrough_overlay_test::xdotool;
using platform::App;
using platform::Window;
using test_support::wait_until;
using test_support::XConnection;

constexpr const char* kDropHere = "ここにドロップ";
// The drag source's window, logical px, at the screen's top left corner.
constexpr int kSourceSize = test_support::DragSource::kSize;

using test_support::js;

std::string fixture(const std::string& name) { return std::string(VEXA_FIXTURES_DIR) + "/" + name; }

// Counts, as another client sees them, what each application of the
// click-through state does to the overlay: its input shape set, its children
// restacked beneath and above the page. A redundant application shows too.
class Applications {
 public:
  Applications(const XConnection& x, ::Window overlay) : d_(x.get()) {
    int error_base = 0;
    XShapeQueryExtension(d_, &shape_event_base_, &error_base);
    XShapeSelectInput(d_, overlay, ShapeNotifyMask);
    XSelectInput(d_, overlay, SubstructureNotifyMask);
    take();
  }
  // The events since the last call. The round trip first: everything the
  // server did before it is counted.
  int take() {
    XSync(d_, False);
    int events = 0;
    while (XPending(d_)) {
      XEvent e;
      XNextEvent(d_, &e);
      const bool input_shape =
          e.type == shape_event_base_ + ShapeNotify && reinterpret_cast<XShapeEvent&>(e).kind == ShapeInput;
      if (input_shape || e.type == ConfigureNotify) ++events;
    }
    return events;
  }

 private:
  Display* d_;
  int shape_event_base_ = 0;
};

// A logical point on the screen as xdotool's physical "x y".
std::string at(double scale, double x, double y) {
  return std::to_string(std::lround(x * scale)) + " " + std::to_string(std::lround(y * scale));
}

void scenario(App app, double scale) {
  XConnection x;
  ASSERT_TRUE(x.get());
  const double logical_w = DisplayWidth(x.get(), DefaultScreen(x.get())) / scale;
  const double logical_h = DisplayHeight(x.get(), DefaultScreen(x.get())) / scale;
  auto opened = passthrough_overlay_test::open_overlay(app);
  ASSERT_TRUE(opened) << "launch_multi did not open the overlay";
  auto& [main, overlay, state, manager] = *opened;
  ASSERT_EQ(js(*main, R"(window.__seen = [];
    for (const name of ['overlay:drag-hint', 'overlay:file-drop'])
      await window.__VEXA__.listen(name, (e) => window.__seen.push([e.event, e.payload]));
    return true;)"),
            json(true));
  auto seen = [&] { return js(*main, "return window.__seen;"); };
  ASSERT_TRUE(enter_passthrough_mode(*state, x, overlay));

  // Two media files around a folder, which goes along with them and is
  // refused when the page makes the tiles.
  const std::string first = fixture("video_only.mkv"), third = fixture("スペース 入り é.mp4");
  test_support::DragSource drag_source(
      0, 0, {test_support::file_uri(first), test_support::file_uri(VEXA_FIXTURES_DIR), test_support::file_uri(third)},
      true);
  ASSERT_TRUE(drag_source.ready());
  const ::Window source = drag_source.window();
  ASSERT_TRUE(wait_until([&] { return x.attributes(source).map_state == IsViewable; }, kLong));

  // Presses in the source and moves past GTK's drag threshold, the button
  // kept down: the cursor watcher sees a button drag.
  auto press_in_source = [&] {
    return xdotool("mousemove " + at(scale, 30, 30) + " sleep 0.3 mousedown 1 sleep 0.1 mousemove " +
                   at(scale, 40, 40) + " sleep 0.1 mousemove " + at(scale, 60, 60) + " sleep 0.2");
  };
  // Carries the held drag to a logical point and nudges it there by `wobble`
  // logical px until `arrived` (raising `raise` first each time): the source
  // looks for a target at each motion, and the overlay takes the pointer only
  // once the watcher has posted its wish.
  auto carry_to = [&](double lx, double ly, const std::function<bool()>& arrived, ::Window raise = 0, int wobble = 1) {
    int nudge = 0;
    return wait_until(
        [&] {
          if (raise) {
            XRaiseWindow(x.get(), raise);
            XSync(x.get(), False);
          }
          xdotool("mousemove " + at(scale, lx + wobble * (nudge++ % 2), ly));
          return arrived();
        },
        kLong);
  };
  auto drag_over_overlay = [&] {
    const json s = seen();
    return state->drag_active.load() && x.input_rectangles(overlay) > 0 && !s.empty() &&
           s.back() == json::array({"overlay:drag-hint", kDropHere});
  };

  // The drop: the overlay takes the pointer while the drag is over it; the
  // page gets the hint at every Enter and Over, null at the drop, then the
  // accepted paths in drop order at the drop point in logical pixels, and
  // makes them tiles.
  {
    const double drop_x = 600, drop_y = 400;
    ASSERT_TRUE(press_in_source());
    EXPECT_TRUE(carry_to(drop_x, drop_y, drag_over_overlay)) << seen();
    EXPECT_TRUE(xdotool("mousemove " + at(scale, drop_x, drop_y) + " sleep 0.2"));
    EXPECT_TRUE(state->drag_active.load());
    EXPECT_GT(x.input_rectangles(overlay), 0);
    EXPECT_TRUE(xdotool("mouseup 1"));
    json s;
    EXPECT_TRUE(wait_until(
        [&] {
          s = seen();
          return !s.empty() && s.back()[0] == "overlay:file-drop";
        },
        kLong))
        << s;
    ASSERT_GE(s.size(), 3u) << s;
    for (std::size_t i = 0; i + 2 < s.size(); ++i) EXPECT_EQ(s[i], json::array({"overlay:drag-hint", kDropHere})) << s;
    EXPECT_EQ(s[s.size() - 2], json::array({"overlay:drag-hint", nullptr})) << s;
    const json paths = {std::filesystem::canonical(first).string(),
                        std::filesystem::canonical(VEXA_FIXTURES_DIR).string(),
                        std::filesystem::canonical(third).string()};
    EXPECT_EQ(s.back()[1], json({{"paths", paths}, {"x", drop_x}, {"y", drop_y}})) << s;
    // Making them tiles brings movie mode back, as every new tile does.
    EXPECT_TRUE(wait_until(
        [&] {
          return manager->tile_map.lock()->size() == 2 && !state->drag_active.load() &&
                 !state->passthrough_enabled.load();
        },
        kLong));
    ASSERT_TRUE(enter_passthrough_mode(*state, x, overlay));
  }

  // A drag that stays away longer, until click-through is back, and then
  // returns, the button still down and moving about: the overlay takes the
  // pointer again (the watcher measures the drag afresh, from where the
  // pointer was when click-through came back) and the drop makes tiles.
  {
    js(*main, "window.__seen = []; return null;");
    const std::size_t tiles_before = manager->tile_map.lock()->size();
    ASSERT_TRUE(press_in_source());
    EXPECT_TRUE(carry_to(250, 450, drag_over_overlay)) << seen();
    EXPECT_TRUE(carry_to(
        kSourceSize / 2.0, kSourceSize / 2.0,
        [&] { return !state->drag_active.load() && x.input_rectangles(overlay) == 0; }, source))
        << seen();
    EXPECT_TRUE(carry_to(600, 400, drag_over_overlay, 0, 10)) << seen();
    EXPECT_TRUE(xdotool("mouseup 1"));
    EXPECT_TRUE(wait_until(
        [&] {
          const json s = seen();
          return !s.empty() && s.back()[0] == "overlay:file-drop";
        },
        kLong))
        << seen();
    EXPECT_TRUE(wait_until([&] { return manager->tile_map.lock()->size() == tiles_before + 2; }, kLong));
    ASSERT_TRUE(enter_passthrough_mode(*state, x, overlay));
  }

  // A drag that comes over the overlay and goes back to the source above
  // it, the button still down: the hint is withdrawn and, about 250 ms later, the
  // overlay lets the pointer through again by itself.
  {
    js(*main, "window.__seen = []; return null;");
    ASSERT_TRUE(press_in_source());
    EXPECT_TRUE(carry_to(250, 450, drag_over_overlay)) << seen();
    // The page raises the overlay whenever it focuses a tile (the new ones
    // too): the source is raised again at every nudge.
    EXPECT_TRUE(carry_to(
        kSourceSize / 2.0, kSourceSize / 2.0,
        [&] {
          const json s = seen();
          return !state->drag_active.load() && x.input_rectangles(overlay) == 0 && !s.empty() &&
                 s.back() == json::array({"overlay:drag-hint", nullptr});
        },
        source))
        << seen();
    EXPECT_TRUE(xdotool("mouseup 1"));
    for (const json& e : seen()) EXPECT_EQ(e[0], "overlay:drag-hint") << "a drag that left dropped nothing";
  }

  // The cursor watcher: the close button's corner takes the pointer while it
  // is there; moving about inside or outside posts nothing, so the state is
  // applied once at each crossing and never in between.
  {
    ASSERT_TRUE(xdotool("mousemove " + at(scale, logical_w / 2, logical_h - 60)));
    ASSERT_TRUE(wait_until([&] { return x.input_rectangles(overlay) == 0; }, kLong));
    Applications changes(x, overlay);
    const double zx = logical_w - 28, zy = 28;  // the zone's centre
    ASSERT_TRUE(xdotool("mousemove " + at(scale, zx, zy)));
    EXPECT_TRUE(wait_until([&] { return x.input_rectangles(overlay) > 0; }, kLong));
    EXPECT_GE(changes.take(), 1);
    // What a repeated post would do is seen: the same state applied again.
    test_support::on_main_thread([&] { apply_passthrough_task(*state, ApplyMode::suspend_if_on); });
    EXPECT_GE(changes.take(), 1);
    EXPECT_TRUE(xdotool("sleep 0.1 mousemove " + at(scale, zx - 15, zy - 15) + " sleep 0.1 mousemove " +
                        at(scale, zx + 15, zy + 15) + " sleep 0.1 mousemove " + at(scale, zx + 15, zy - 15) +
                        " sleep 0.1 mousemove " + at(scale, zx, zy) + " sleep 0.1"));
    EXPECT_GT(x.input_rectangles(overlay), 0);
    EXPECT_EQ(changes.take(), 0) << "the wish did not change inside the zone";

    ASSERT_TRUE(xdotool("mousemove " + at(scale, logical_w / 2, logical_h / 2)));
    EXPECT_TRUE(wait_until([&] { return x.input_rectangles(overlay) == 0; }, kLong));
    EXPECT_GE(changes.take(), 1);
    // What a repeated post would do is seen: the same state applied again.
    test_support::on_main_thread([&] { apply_passthrough_task(*state, ApplyMode::resume_if_on); });
    EXPECT_GE(changes.take(), 1);
    EXPECT_TRUE(xdotool("sleep 0.1 mousemove " + at(scale, zx - 30, zy) + " sleep 0.1 mousemove " +
                        at(scale, zx, zy + 30) + " sleep 0.1 mousemove " + at(scale, logical_w / 2, 20) +
                        " sleep 0.1"));
    EXPECT_EQ(x.input_rectangles(overlay), 0);
    EXPECT_EQ(changes.take(), 0) << "the wish did not change outside the zone";
  }
  EXPECT_TRUE(state->passthrough_enabled.load());
  // Tiles left playing when this process ends take libmpv's render threads
  // into the exit handlers with their windows gone (they went with the
  // overlay), where they may crash: they go first.
  test_support::on_main_thread([&] { destroy_all_tiles(*manager); });
}

TEST(PassthroughPointer, FileDragAndCloseCornerReachTheClickThroughOverlay) {
  const char* gdk_scale = std::getenv("GDK_SCALE");
  const double scale = gdk_scale ? std::atof(gdk_scale) : 1.0;
  auto status =
      test_support::run_driven_app({.invoke_handler = invoke_handler}, [scale](App app) { scenario(app, scale); });
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(*status, 0);
}

}  // namespace
}  // namespace vexa
