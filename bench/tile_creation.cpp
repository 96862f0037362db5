// How long making a tile holds the program's main thread, against libmpv's
// own loadfile.
//
// In one run, with 0, 4 and 8 tiles already playing on the overlay, a file is
// dropped (overlay:file-drop, as the drop listener sends it; the page makes
// the tile) and measured: the longest block of the main thread from the drop
// until the page has the tile (a probe thread posts one task after the other
// to the main thread and times each), and drop-to-picture (the new surface's
// area on the screen shows the video). Beside it, with the same tiles
// playing, libmpv alone: an idle player with the tiles' options in a plain
// window of the same size, from loadfile to its picture on the screen.
// Rounds are interleaved (drop, libmpv alone, ...) and repeated.
// Run: VEXA_X_COMPOSITOR=1 tests/run_x.sh build/bench/bench_tile_creation [ROUNDS]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app_harness.h"
#include "ipc/app_overlay.h"
#include "median.h"
#include "ipc/dispatcher.h"
#include "page_script.h"
#include "platform/event_loop.h"
#include "platform/x11/child_surface.h"
#include "mpv/mpv_player.h"
#include "mpv/mpv_tile_ops.h"
#include "tile/tile_lifecycle.h"
#include "tile/tile_manager.h"
#include "wait_until.h"

#include "x_state.h"  // last: Xlib defines macros such as None and Bool

namespace {

using vexa::bench::median;

using vexa::platform::App;
using vexa::platform::Window;
using vexa::test_support::XConnection;
using Clock = std::chrono::steady_clock;

constexpr auto kLong = std::chrono::seconds(90);
const std::string kClip = std::string(VEXA_FIXTURES_DIR) + "/video_audio.mp4";

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The longest wait of a task posted to the main thread, one after the other,
// while it runs: the main thread's longest block, within the probe's grain.
class MainThreadProbe {
 public:
  MainThreadProbe()
      : thread_([this](std::stop_token stop) {
          while (!stop.stop_requested()) {
            const auto posted = Clock::now();
            auto ran = std::make_shared<std::atomic<bool>>(false);
            vexa::platform::post_main_thread_task([ran] { ran->store(true); });
            while (!ran->load() && !stop.stop_requested()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            const double waited = ms_since(posted);
            double seen = longest_.load();
            while (waited > seen && !longest_.compare_exchange_weak(seen, waited)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  double longest() const { return longest_.load(); }

 private:
  std::atomic<double> longest_{0};
  std::jthread thread_;
};

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

// The middle of the window shows the video (a black surface has one colour,
// the test pattern many).
bool shows_picture(const XConnection& x, ::Window window) {
  const XWindowAttributes a = x.attributes(window);
  if (a.map_state != IsViewable || a.width < 8 || a.height < 8) return false;
  const auto pixels = x.grab(window, a.width / 4, a.height / 4, a.width / 2, a.height / 2);
  std::set<unsigned long> colours(pixels.values.begin(), pixels.values.end());
  return colours.size() > 24;
}

bool poll(const std::function<bool()>& ready) {
  const auto end = Clock::now() + kLong;
  while (Clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

std::set<::Window> surfaces(const XConnection& x, ::Window overlay) {
  std::set<::Window> out;
  for (::Window w : x.children_top_first(overlay))
    if (x.has_class(w, vexa::x11::child_surface_class)) out.insert(w);
  return out;
}

std::pair<int, int> drop_point(int i) { return {320 + 640 * (i % 3), 180 + 360 * (i / 3)}; }

int page_tiles(Window page) {
  const auto n = vexa::test_support::page_script(page, "return document.querySelectorAll('.video-tile').length;");
  return n.is_number() ? n.get<int>() : -1;
}

// Drops the clip at (x, y) and waits until the manager and the page hold
// `want` tiles.
bool drop_tile(App app, Window page, vexa::TileManager& manager, int x, int y, std::size_t want) {
  vexa::app_overlay(app)->events().file_drop(vexa::FileDrop{{kClip}, static_cast<double>(x), static_cast<double>(y)});
  return vexa::test_support::wait_until([&] { return manager.tile_map.lock()->size() == want; }, kLong) &&
         vexa::test_support::wait_until([&] { return page_tiles(page) == static_cast<int>(want); }, kLong);
}

struct Creation {
  double idle_block = -1;  // the longest block over as long a time without a drop
  double longest_block = -1, to_picture = -1, to_record = -1;
  Box surface;  // where the new tile's surface was
};

Creation measure_drop(App app, Window page, vexa::TileManager& manager, const XConnection& x, ::Window overlay,
                      int playing) {
  Creation c;
  const std::set<::Window> before = surfaces(x, overlay);
  const auto [px, py] = drop_point(playing);
  MainThreadProbe probe;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto start = Clock::now();
  vexa::app_overlay(app)->events().file_drop(vexa::FileDrop{{kClip}, static_cast<double>(px), static_cast<double>(py)});
  const bool pictured = poll([&] {
    for (::Window w : surfaces(x, overlay)) {
      if (before.contains(w)) continue;
      const XWindowAttributes a = x.attributes(w);
      const auto [rx, ry] = x.root_position(w);
      c.surface = {rx, ry, a.width, a.height};
      return shows_picture(x, w);
    }
    return false;
  });
  if (pictured) c.to_picture = ms_since(start);
  const std::size_t want = static_cast<std::size_t>(playing) + 1;
  if (poll([&] { return manager.tile_map.lock()->size() == want; })) c.to_record = ms_since(start);
  vexa::test_support::wait_until([&] { return page_tiles(page) == static_cast<int>(want); }, kLong);
  c.longest_block = probe.longest();
  const double took = ms_since(start);
  MainThreadProbe idle;
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(took));
  c.idle_block = idle.longest();
  return c;
}

// libmpv alone: an idle player with the tiles' options in a plain window at
// `box`, from loadfile to its picture on the screen.
double measure_bare_loadfile(const XConnection& x, const Box& box) {
  Display* d = x.get();
  const ::Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), box.x, box.y, box.width, box.height, 0, 0, 0);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  XChangeWindowAttributes(d, window, CWOverrideRedirect, &attributes);
  XMapRaised(d, window);
  XSync(d, False);
  double took = -1;
  if (auto player = vexa::create_player()) {
    if (vexa::configure_tile_player(*player, static_cast<vexa::x11::WindowId>(window))) {
      // Idle: initialised and waiting for a file.
      poll([&] { return vexa::mpv_get_flag(*player, "idle-active").value_or(false); });
      const auto start = Clock::now();
      if (vexa::mpv_command_text(*player, "loadfile", {kClip, "replace"}, vexa::MpvCommandReading::Literal) &&
          poll([&] { return shows_picture(x, window); }))
        took = ms_since(start);
    }
    vexa::stop_and_detach(*player);
  }
  XDestroyWindow(d, window);
  XSync(d, False);
  return took;
}

void run(App app, int rounds) {
  XConnection x;
  if (!x.get()) return;
  std::optional<Window> main = vexa::test_support::open_overlay(app, kLong);
  if (!main) return;
  auto manager = vexa::app_overlay(app)->tiles();
  if (!manager) return;
  const ::Window overlay = static_cast<::Window>(main->native_handle().value_or(0));
  std::this_thread::sleep_for(std::chrono::seconds(2));

  std::printf(
      "tile creation, %d rounds; times in ms; the main thread's longest block from a drop to the page\n"
      "having the tile, drop-to-picture, and libmpv alone from loadfile to its picture\n",
      rounds);
  std::map<int, std::vector<double>> blocks, idle, pictures, bare;
  for (int round = 0; round < rounds; ++round) {
    // Tiles dropped one after the other; the drops made with 0, 4 and 8
    // tiles playing are measured, then libmpv alone with as many playing.
    for (int playing = 0; playing <= 8; ++playing) {
      if (playing % 4 != 0) {
        const auto [px, py] = drop_point(playing);
        if (!drop_tile(app, *main, *manager, px, py, static_cast<std::size_t>(playing) + 1)) {
          std::fprintf(stderr, "bench: tile %d did not come\n", playing + 1);
          return;
        }
        continue;
      }
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const Creation c = measure_drop(app, *main, *manager, x, overlay, playing);
      const double loadfile = measure_bare_loadfile(x, c.surface);
      std::printf(
          "  round %d, %d playing: longest block %6.1f (without a drop %5.1f)  drop-to-record %6.1f  drop-to-picture "
          "%6.1f"
          "  | libmpv loadfile-to-picture %6.1f\n",
          round + 1, playing, c.longest_block, c.idle_block, c.to_record, c.to_picture, loadfile);
      std::fflush(stdout);
      blocks[playing].push_back(c.longest_block);
      idle[playing].push_back(c.idle_block);
      pictures[playing].push_back(c.to_picture);
      bare[playing].push_back(loadfile);
    }
    // Closed with their own buttons, one after the other, as a user does.
    vexa::test_support::wait_until(
        [&] {
          const auto left = vexa::test_support::page_script(*main, R"(
            const close = document.querySelector('.video-tile .tile-close');
            if (close) close.click();
            return document.querySelectorAll('.video-tile').length;)");
          return left == 0 && manager->tile_map.lock()->empty();
        },
        kLong);
  }
  std::printf("summary (medians; goal: no block longer than 50 ms)\n");
  for (const auto& [n, b] : blocks) {
    const double loadfile = median(bare[n]);
    std::printf(
        "  %d playing: longest block %6.1f ms (%.2f of libmpv's loadfile; %.1f ms without a drop)"
        "  drop-to-picture %6.1f ms"
        " (%.2f of libmpv's loadfile %.1f ms)\n",
        n, median(b), median(b) / loadfile, median(idle[n]), median(pictures[n]), median(pictures[n]) / loadfile,
        loadfile);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  auto status =
      vexa::test_support::run_driven_app({.invoke_handler = vexa::invoke_handler}, [&](App app) { run(app, rounds); });
  std::fflush(nullptr);
  std::_Exit(status ? *status : 1);
}
