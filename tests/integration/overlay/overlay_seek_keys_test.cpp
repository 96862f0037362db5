// The keys on a paused libmpv tile in the real application, typed with
// xdotool (real X input) into the overlay that launch_multi opens, the tile
// dropped onto it and made by the page: quick presses each seek 10 s and the
// seeks stop at the file's ends; the keypad's arrows seek too while Num Lock
// is off; and a key whose verdict comes too late only acts as the page makes
// it act.
#include "app_harness.h"
#include "ipc/app_overlay.h"
#include "ipc/dispatcher.h"
#include "page_script.h"
#include "mpv/mpv_tile_ops.h"
#include "tile/tile_lifecycle.h"
#include "tile/tile_manager.h"
#include "tile/tile_status.h"
#include "wait_until.h"
#include "overlay/file_drop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// After GoogleTest: Xlib defines macros such as None and Bool.
#include "passthrough_overlay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace vexa {
namespace {

using nlohmann::json;
using passthrough_overlay_test::kLong;
using passthrough_overlay_test::xdotool;
using platform::App;
using test_support::on_main_thread;
using test_support::wait_until;

constexpr double kLength = 600;  // seconds of long_video.mkv

// `key` `count` times, 4 ms apart.
std::string presses(const std::string& key, int count) {
  std::string args = "key --delay 4";
  for (int i = 0; i < count; ++i) args += " " + key;
  return args;
}

void scenario(App app) {
  test_support::XConnection x;
  ASSERT_TRUE(x.get());
  auto main = test_support::open_overlay(app, kLong);
  ASSERT_TRUE(main) << "launch_multi did not open the overlay";
  const ::Window overlay = main->native_handle().value_or(0);
  auto manager = app_overlay(app)->tiles();
  ASSERT_TRUE(manager);
  // The keys that reach the page, and the position it last heard of.
  test_support::page_script(*main, R"(window.__keys = [];
    document.addEventListener('keydown', (e) => window.__keys.push(e.key));
    await window.__VEXA__.listen('mpv:time-pos', (e) => { window.__position = e.payload.position; });
    return null;)");

  // Dropped onto the overlay: the page makes the tile and activates it.
  const std::string file = std::string(VEXA_FIXTURES_DIR) + "/long_video.mkv";
  on_main_thread([&] { on_overlay_drag_drop(*app_overlay(app), *main, platform::DragDrop{{file}, {400, 300}}); });
  std::string id;
  ASSERT_TRUE(wait_until(
      [&] {
        id = active_tile_id(*manager).value_or("");
        auto tiles = manager->tile_map.lock();
        Tile* tile = find_tile(*tiles, id);
        return tile && media_duration(tile->mpv) > kLength - 1 && tile_position(tile->mpv) > 0;
      },
      kLong));
  auto reading = [&] {
    auto tiles = manager->tile_map.lock();
    Tile* tile = find_tile(*tiles, id);
    return tile ? std::pair{tile_position(tile->mpv), is_playing(tile->mpv)} : std::pair{-1.0, false};
  };
  auto position = [&] { return reading().first; };
  auto reaches = [&](double target) { return wait_until([&] { return std::abs(position() - target) < 0.05; }, kLong); };

  // Space pauses it (the hook's key); the position then holds still.
  XSetInputFocus(x.get(), overlay, RevertToParent, CurrentTime);
  XSync(x.get(), False);
  // The keys that pass the hook reach the page once its document has the focus.
  ASSERT_TRUE(
      wait_until([&] { return test_support::page_script(*main, "return document.hasFocus();") == true; }, kLong));
  ASSERT_TRUE(xdotool("key space"));
  double start = -1;
  ASSERT_TRUE(wait_until(
      [&] {
        auto [now, playing] = reading();
        const bool still = !playing && now == start;
        start = now;
        return still;
      },
      kLong));

  // Presses `keys` with the tile paused at `from` until `arrived` holds of
  // where it ends and `to_page` keys have reached the page; answers those
  // keys, none when the tile did not get there. The hook lets a key pass when its verdict is
  // late (the main thread never waits longer for it), and the page then
  // seeks from the position it last heard of: on a busy machine, the user
  // sees a press that seeks from an older position, and presses again. So
  // does the test, until no arrow reached the page.
  auto seek_with_keys = [&](double from, const std::string& keys, const std::function<bool(double)>& arrived,
                            std::size_t to_page = 0) -> std::optional<json> {
    auto is_arrow = [](const json& key) { return key.get<std::string>().starts_with("Arrow"); };
    const auto end = std::chrono::steady_clock::now() + kLong;
    while (std::chrono::steady_clock::now() < end) {
      {
        auto tiles = manager->tile_map.lock();
        Tile* tile = find_tile(*tiles, id);
        if (!tile || !seek_absolute(tile->mpv, from)) return std::nullopt;
      }
      if (!reaches(from)) return std::nullopt;
      test_support::page_script(*main, "window.__keys = []; return null;");
      if (!xdotool(keys)) return std::nullopt;
      json passed;
      const bool settled = wait_until(
          [&] {
            passed = test_support::page_script(*main, "return window.__keys;");
            if (!passed.is_array()) return false;
            return std::ranges::any_of(passed, is_arrow) || (arrived(position()) && passed.size() >= to_page);
          },
          kLong);
      if (!settled) return std::nullopt;
      // Keys still on their way to the page are there once the input is handled.
      test_support::wait_for_input_handled();
      passed = test_support::page_script(*main, "return window.__keys;");
      if (passed.is_array() && !std::ranges::any_of(passed, is_arrow)) return passed;
    }
    return std::nullopt;
  };
  auto near = [](double target) { return [target](double at) { return std::abs(at - target) < 0.05; }; };

  // Each quick press counts, and the keypad's arrows are the arrows.
  const struct {
    const char* what;
    double from;
    std::string keys;
    double expected;  // position after the keys
    json to_page;     // the keys that reach the page
  } steps[] = {
      {"12 quick Right", start, presses("Right", 12), start + 120, json::array()},
      {"3 quick keypad Right", start + 120, presses("KP_Right", 3), start + 150, json::array()},
      {"keypad Left", start + 150, presses("KP_Left", 1), start + 140, json::array()},
      // With Num Lock on the keypad's arrow types a digit, and seeks nothing.
      {"keypad 6, then Left", start + 140, "key Num_Lock KP_Right Num_Lock Left", start + 130,
       json::array({"NumLock", "6", "NumLock"})},
  };
  for (const auto& step : steps) {
    const auto passed = seek_with_keys(step.from, step.keys, near(step.expected), step.to_page.size());
    ASSERT_TRUE(passed) << step.what << ": at " << position() << ", not " << step.expected;
    EXPECT_EQ(*passed, step.to_page) << step.what;
  }
  const json typed = json::array({"NumLock", "6", "NumLock"});
  json keys;

  // The hook answers late (it waits for the active tile's lock): Left
  // passes to the page, which seeks 10 s back itself from the position it
  // knows; the hook's verdict, when it comes, acts no more. Right, answered
  // in time, seeks after it.
  ASSERT_TRUE(wait_until(
      [&] {
        return std::abs(test_support::page_script(*main, "return window.__position;").get<double>() - start - 130) <
               0.05;
      },
      kLong));
  {
    auto held = manager->active_id.lock();
    ASSERT_TRUE(xdotool("key Left"));
    EXPECT_TRUE(reaches(start + 120)) << position();
  }
  json late = typed;
  late.push_back("ArrowLeft");
  EXPECT_TRUE(
      wait_until([&] { return (keys = test_support::page_script(*main, "return window.__keys;")) == late; }, kLong))
      << keys;
  EXPECT_TRUE(seek_with_keys(start + 120, "key Right", near(start + 130))) << position();

  // Quick presses past either end stop there: the start, the last frame.
  EXPECT_TRUE(seek_with_keys(start + 130, presses("Left", 20), near(0))) << position();
  EXPECT_TRUE(seek_with_keys(0, presses("Right", 65), [](double at) { return at > kLength - 0.5; })) << position();
  EXPECT_LE(position(), kLength);
  EXPECT_FALSE(reading().second) << "still paused";

  // Tiles left playing when this process ends take libmpv's threads into
  // the exit handlers with their windows gone: they go first.
  on_main_thread([&] { destroy_all_tiles(*manager); });
}

TEST(OverlaySeekKeys, QuickPressesAddUpKeypadArrowsSeekLateVerdictsDoNothing) {
  auto status = test_support::run_driven_app({.invoke_handler = invoke_handler}, [](App app) { scenario(app); });
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(*status, 0);
}

}  // namespace
}  // namespace vexa
