// ESC with click-through on on the overlay that launch_multi opens, with six
// tiles playing on real libmpv: the real hot key ends the application with
// status 0, and the tiles go first: every picture leaves the screen at once
// (every surface unmapped before the first player lets go of its video
// window), their surfaces are destroyed while the overlay still stands (or,
// for a player still shutting down when leaving stops waiting for it, taken
// out of the overlay first), and the tile manager is empty once the loop is
// gone. With the sound server stalled, and a tile with sound sought then so
// that its player answers nothing more, the page goes on hearing of the
// tiles without sound, and ESC still ends the application: the players with
// sound cannot finish shutting down, leaving stops waiting for them after
// its limit, and the program ends with status 0 and lives on until they are
// done, which they are once the server answers again.
#include "app_harness.h"
#include "ipc/app_overlay.h"
#include "ipc/dispatcher.h"
#include "page_script.h"
#include "mpv/mpv_player.h"
#include "platform/event_loop.h"
#include "stalled_sound_server.h"
#include "tile/tile_lifecycle.h"
#include "tile/tile_manager.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// After GoogleTest: Xlib defines macros such as None and Bool.
#include "passthrough_overlay.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vexa {
namespace {

using nlohmann::json;
using passthrough_overlay_test::kLong;
using platform::App;
using test_support::on_main_thread;
using test_support::sound_server;
using test_support::StalledSoundServer;
using test_support::wait_until;
using test_support::XConnection;

std::string fixture(const std::string& name) { return std::string(VEXA_FIXTURES_DIR) + "/" + name; }

std::vector<::Window> tile_surfaces(const XConnection& x, ::Window overlay) {
  std::vector<::Window> out;
  for (::Window w : x.children_top_first(overlay))
    if (x.has_class(w, "VexaPlayerQZVChildSurface")) out.push_back(w);
  return out;
}

bool has_sound(int tile) { return tile % 2 == 1; }

void scenario(App app, std::atomic<bool>& reached_end, bool stall_sound) {
  XConnection x;
  ASSERT_TRUE(x.get());
  auto opened = passthrough_overlay_test::open_overlay(app);
  ASSERT_TRUE(opened) << "launch_multi did not open the overlay";
  auto& [main, overlay, state, manager] = *opened;

  // Six tiles, all playing: the status poller reports them moving on.
  test_support::page_script(*main, R"(window.__positions = {}; window.__heard = {};
    await window.__VEXA__.listen('mpv:time-pos', (e) => {
      window.__positions[e.payload.id] = e.payload.position;
      window.__heard[e.payload.id] = (window.__heard[e.payload.id] || 0) + 1;
    });
    return null;)");
  constexpr int kTiles = 6;
  for (int i = 0; i < kTiles; ++i) {
    const std::string id = "tile-" + std::to_string(i);
    const char* file = has_sound(i) ? "video_audio.mp4" : "video_only.mkv";
    auto created = on_main_thread(
        [&] { return create_tile(*manager, id, fixture(file), 20 + 600 * (i % 3), 20 + 500 * (i / 3), 480, 300); });
    ASSERT_TRUE(created) << created.error().text();
  }
  // They start one by one: waited for as long as they keep starting.
  auto playing = [&] {
    const json n =
        test_support::page_script(*main, "return Object.values(window.__positions).filter((v) => v > 0).length;");
    return n.is_number() ? n.get<int>() : -1;
  };
  // What each player says of itself, should one not start.
  auto players = [&] {
    std::string text;
    auto tiles = manager->tile_map.lock();
    for (auto& [id, tile] : *tiles) {
      text += "\n" + id + ":";
      for (const char* name : {"time-pos", "core-idle", "pause", "current-ao", "audio-codec-name", "eof-reached"})
        text += std::string(" ") + name + "=" + mpv_get_string(tile->mpv, name).value_or("-");
    }
    return text;
  };
  EXPECT_TRUE(test_support::wait_while_progressing([&] { return playing() == kTiles; }, playing, kLong))
      << test_support::page_script(*main, "return window.__positions;") << on_main_thread(players);
  const std::vector<::Window> surfaces = tile_surfaces(x, overlay);
  ASSERT_EQ(surfaces.size(), static_cast<std::size_t>(kTiles));
  // Each player renders into a window of its own inside its surface, which
  // it destroys when it lets go of the surface.
  for (::Window surface : surfaces) {
    EXPECT_TRUE(wait_until([&] { return !x.children_top_first(surface).empty(); }, kLong))
        << "no video window in surface " << surface;
    XSelectInput(x.get(), surface, SubstructureNotifyMask);
  }

  // Watch the overlay and its children go, in the order the server does it.
  XSelectInput(x.get(), overlay, StructureNotifyMask | SubstructureNotifyMask);
  ASSERT_TRUE(passthrough_overlay_test::enter_passthrough_mode(*state, x, overlay));
  // The same surfaces, whatever their stacking after the mode change.
  ASSERT_EQ(std::set(surfaces.begin(), surfaces.end()), [&] {
    auto now = tile_surfaces(x, overlay);
    return std::set(now.begin(), now.end());
  }()) << "click-through keeps the tiles";

  // The surfaces of the players with sound.
  const std::set<::Window> with_sound = on_main_thread([&] {
    std::set<::Window> out;
    auto tiles = manager->tile_map.lock();
    for (int i = 0; i < kTiles; ++i)
      if (has_sound(i)) out.insert(tiles->at("tile-" + std::to_string(i))->surface.id());
    return out;
  });
  std::optional<StalledSoundServer> stalled;
  if (stall_sound) {
    stalled.emplace();
    ASSERT_TRUE(stalled->stopped()) << "the sound server (" << sound_server() << ") could not be stopped";
    // A seek from the tile's bar: its audio output asks the server to stop
    // and flush, and its player answers nothing more. (Its audio output may
    // be waiting on the server already: then the seek is not answered, and
    // the page hears so.) The page goes on hearing of the tiles without
    // sound (the other players with sound may be held up by the server too).
    const json sought = test_support::page_script(*main, R"(
        return await window.__VEXA__.invoke('tile_seek', { id: 'tile-1', sec: 0 }).then(() => true, String);)");
    ASSERT_TRUE(sought == true || sought.dump().find("the player is not answering") != std::string::npos)
        << sought.dump();
    json since;  // what the page had heard when it last heard of tile-1
    auto others_heard_without_it = [&] {
      const json heard = test_support::page_script(*main, "return window.__heard;");
      if (!heard.is_object()) return false;
      if (since.is_null() || heard.value("tile-1", 0) != since.value("tile-1", 0)) since = heard;
      for (int i = 0; i < kTiles; ++i) {
        const std::string id = "tile-" + std::to_string(i);
        if (!has_sound(i) && heard.value(id, 0) < since.value(id, 0) + 3) return false;
      }
      return true;
    };
    EXPECT_TRUE(wait_until(others_heard_without_it, kLong))
        << "the page stopped hearing of the tiles without sound: " << since.dump();
  }

  reached_end = true;
  const auto pressed = std::chrono::steady_clock::now();
  ASSERT_TRUE(passthrough_overlay_test::xdotool("key Escape"));

  // The order in which the server saw it: every surface unmapped before any
  // video window inside one is destroyed, and before any surface is. The
  // events are read while the application leaves, so that the moment a
  // surface is set aside is seen no earlier than it came.
  std::set<::Window> unmapped, destroyed, set_aside;
  bool released_before_unmapped = false, overlay_went_first = false;
  std::optional<std::chrono::steady_clock::duration> first_set_aside;
  auto gone_from_overlay = [&] { return destroyed.size() + set_aside.size(); };
  EXPECT_TRUE(wait_until(
      [&] {
        XSync(x.get(), False);
        while (XPending(x.get())) {
          XEvent e;
          XNextEvent(x.get(), &e);
          const bool of_surface = std::ranges::count(surfaces, e.xany.window) > 0;
          if (e.type == UnmapNotify && e.xunmap.event == overlay && std::ranges::count(surfaces, e.xunmap.window))
            unmapped.insert(e.xunmap.window);
          if (e.type == DestroyNotify && (of_surface || std::ranges::count(surfaces, e.xdestroywindow.window)) &&
              unmapped.size() < surfaces.size())
            released_before_unmapped = true;
          if (e.type == DestroyNotify && e.xdestroywindow.event == overlay &&
              std::ranges::count(surfaces, e.xdestroywindow.window))
            destroyed.insert(e.xdestroywindow.window);
          if (e.type == ReparentNotify && e.xreparent.event == overlay && e.xreparent.parent != overlay &&
              std::ranges::count(surfaces, e.xreparent.window)) {
            set_aside.insert(e.xreparent.window);
            if (!first_set_aside) first_set_aside = std::chrono::steady_clock::now() - pressed;
          }
          const bool overlay_going = (e.type == UnmapNotify && e.xunmap.window == overlay) ||
                                     (e.type == DestroyNotify && e.xdestroywindow.window == overlay);
          if (overlay_going && gone_from_overlay() < surfaces.size()) overlay_went_first = true;
        }
        return gone_from_overlay() == surfaces.size() && platform::event_loop_gone();
      },
      kLong))
      << destroyed.size() << " of the tile surfaces destroyed, " << set_aside.size() << " set aside";
  EXPECT_TRUE(manager->tile_map.lock()->empty());
  EXPECT_TRUE(manager->z_order.lock()->empty());
  EXPECT_EQ(unmapped.size(), surfaces.size());
  EXPECT_FALSE(released_before_unmapped) << "a player let go of its surface before every surface was unmapped";
  // Closing the overlay would destroy a surface still in it under its player.
  EXPECT_FALSE(overlay_went_first) << "the overlay went while tile surfaces were still in it";
  // A player still letting go after the leaving's limit keeps its hidden
  // surface, out of the overlay, until the process ends; only then.
  if (first_set_aside) {
    EXPECT_GE(*first_set_aside, kLeavingReleaseLimit) << "a surface was set aside without waiting for its player";
  }
  if (!stalled) return;

  // The players with sound are still shutting down: their surfaces were set
  // aside, with their video windows in them. Once the server answers, each
  // finishes and takes its video window away, and the process lives on.
  for (::Window surface : with_sound) EXPECT_TRUE(set_aside.contains(surface)) << "surface " << surface;
  stalled->resume();
  for (::Window surface : set_aside)
    EXPECT_TRUE(wait_until([&] { return x.children_top_first(surface).empty(); }, kLong))
        << "the player of surface " << surface << " did not let go of it";
}

void press_esc_and_leave(bool stall_sound) {
  // ESC ends the application: the driver posts no exit.
  std::atomic<bool> reached_end = false;
  auto status = test_support::run_driven_app({.invoke_handler = invoke_handler, .exit_status = std::nullopt},
                                             [&](App app) { scenario(app, reached_end, stall_sound); });
  ASSERT_TRUE(status) << status.error();
  EXPECT_TRUE(reached_end);
  EXPECT_EQ(*status, 0);
}

TEST(PassthroughEmergencyStop, EscEndsTheApplicationAfterDestroyingTheTiles) { press_esc_and_leave(false); }

TEST(PassthroughEmergencyStop, EscEndsTheApplicationWhileTheSoundServerHangs) {
  ASSERT_GT(sound_server(), 0) << "run with a sound server of its own (VEXA_SOUND_SERVER=1 through run_x.sh)";
  press_esc_and_leave(true);
}

}  // namespace
}  // namespace vexa
