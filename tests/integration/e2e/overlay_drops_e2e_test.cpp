// Files dropped on the overlay from another program, as a user drops them, in
// the running application (the real page, bridge, overlay and libmpv tiles):
// where the tile lands, what becomes of a folder among the files, file names
// that are not UTF-8 (dropped or chosen in the file dialog), and the solo
// player asked for something that is no file.
#include "app_harness.h"
#include "drag_source.h"
#include "file_dialog.h"
#include "overlay_page.h"
#include "page_script.h"
#include "pointer.h"
#include "processes.h"
#include "program_scenario.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "overlay_scenario.h"  // after GoogleTest: it brings Xlib, which defines macros such as None and Bool
#include "tile_stack.h"
#include "x_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vexa {
namespace {

using e2e::kLong;
using e2e::new_tile_rect;
using e2e::Overlay;
using e2e::page_tiles;
using e2e::Rect;
using e2e::run_on_overlay;
using e2e::tile_surfaces;
using nlohmann::json;
using platform::App;
using platform::Window;
using test_support::DragSource;
using test_support::page_script;
using test_support::wait_until;
using test_support::XConnection;

std::vector<Rect> tile_rects(Window page) {
  std::vector<Rect> out;
  for (const json& t : page_tiles(page)) {
    const json& r = t["rect"];
    out.push_back({r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()});
  }
  return out;
}

std::size_t surface_count(const XConnection& x, ::Window overlay) { return tile_surfaces(x, overlay).size(); }

// The surface that is in `now` and not in `before`, or 0.
::Window new_surface(const std::vector<::Window>& before, const std::vector<::Window>& now) {
  for (::Window w : now)
    if (std::find(before.begin(), before.end(), w) == before.end()) return w;
  return 0;
}

// Keeps the main thread as busy as a loaded machine does: one task after
// another, each holding it for a while, with the events handled in between.
class BusyMainThread {
 public:
  BusyMainThread()
      : worker_([this] {
          while (!stop_.load())
            test_support::on_main_thread([] {
              const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
              while (std::chrono::steady_clock::now() < until) {
              }
            });
        }) {}
  ~BusyMainThread() {
    stop_.store(true);
    worker_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

void many_tiles_scenario(Overlay& o) {
  auto& [x, screen_w, screen_h, main, overlay] = o;

  // Twelve tiles, from one drop of twelve files.
  const std::string uri = test_support::file_uri(std::string(VEXA_FIXTURES_DIR) + "/video_audio.mp4");
  {
    DragSource source(40, screen_h - 200, std::vector<std::string>(12, uri));
    ASSERT_TRUE(source.ready() && source.drop_at(1300, 300));
  }
  // The tiles come one by one: waited for as long as they keep coming.
  ASSERT_TRUE(test_support::wait_while_progressing(
      [&] { return tile_rects(*main).size() == 12 && surface_count(x, overlay) == 12; },
      [&] { return std::pair(tile_rects(*main).size(), surface_count(x, overlay)); }, kLong))
      << page_tiles(*main);

  struct Drop {
    int x, y;
    std::vector<std::pair<int, int>> via;
  };
  const Drop drops[] = {
      {1400, 450, {{300, 300}, {700, 500}, {1100, 650}}},
      {1500, 600, {{900, 300}, {1500, 500}, {800, 900}}},
      {1200, 350, {{400, 900}, {1600, 900}, {1200, 200}}},
      {1600, 500, {{400, 900}, {1300, 400}}},
  };
  for (const Drop& d : drops) {
    SCOPED_TRACE(std::to_string(d.x) + "," + std::to_string(d.y));
    const std::size_t before = tile_rects(*main).size();
    const auto surfaces_before = tile_surfaces(x, overlay);
    {
      // Busy while the hand drags and lets go, until the drop has been taken.
      BusyMainThread busy;
      DragSource source(40, screen_h - 200, {uri});
      ASSERT_TRUE(source.ready() && source.drop_at(d.x, d.y, d.via));
    }
    std::vector<Rect> now;
    ASSERT_TRUE(wait_until([&] { return (now = tile_rects(*main)).size() == before + 1; }, kLong));
    const Rect want = new_tile_rect(d.x, d.y, screen_w, screen_h);
    EXPECT_EQ(now.back(), want);
    // Its video surface lies there too, above the control bar.
    ::Window surface = 0;
    ASSERT_TRUE(
        wait_until([&] { return (surface = new_surface(surfaces_before, tile_surfaces(x, overlay))) != 0; }, kLong));
    const XWindowAttributes a = x.attributes(surface);
    EXPECT_EQ((Rect{a.x, a.y, a.width, a.height}), (Rect{want.x, want.y, want.width, want.height - 36}));
  }
}

TEST(OverlayDrops, ATileLandsWhereTheFileIsReleasedAmongManyTilesOnABusyMainThread) {
  run_on_overlay(many_tiles_scenario);
}

// The overlay page's drop hints as they appear, in order.
void watch_hints(Window page) {
  page_script(page,
              "window.__hints = []; new MutationObserver(() => {"
              " const h = document.querySelector('.drop-hint'); const t = h ? h.textContent : null;"
              " if (t && window.__hints[window.__hints.length - 1] !== t) window.__hints.push(t);"
              "}).observe(document.body, { subtree: true, childList: true, characterData: true });"
              " return null;");
}

bool hint_shown(Window page, const std::string& want, json& hints) {
  return wait_until(
      [&] {
        hints = page_script(page, "return window.__hints;");
        return std::find(hints.begin(), hints.end(), json(want)) != hints.end();
      },
      kLong);
}

// A fresh folder for one test's files.
std::string fresh_folder() {
  std::string dir = ::testing::TempDir() + "vexa-e2e-drops-XXXXXX";
  return mkdtemp(dir.data()) ? dir : "";
}

void folder_scenario(Overlay& o) {
  auto& [x, screen_w, screen_h, main, overlay] = o;
  const std::string dir = fresh_folder();
  ASSERT_FALSE(dir.empty());
  const std::string folder = dir + "/folder";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string clip = test_support::file_uri(std::string(VEXA_FIXTURES_DIR) + "/video_audio.mp4");
  watch_hints(*main);
  json hints;

  // Alone, it is refused with the text of a path that is no playable file.
  const std::string refusal = "mpv: file not found: " + folder;
  {
    DragSource source(40, screen_h - 200, {test_support::file_uri(folder)});
    ASSERT_TRUE(source.ready() && source.drop_at(700, 400));
  }
  EXPECT_TRUE(hint_shown(*main, "動画の追加に失敗: " + refusal, hints)) << hints;
  EXPECT_TRUE(tile_rects(*main).empty());

  // Among files, it takes its cascade step and is counted in the summary.
  {
    DragSource source(40, screen_h - 200, {clip, test_support::file_uri(folder), clip});
    ASSERT_TRUE(source.ready() && source.drop_at(700, 400));
  }
  EXPECT_TRUE(hint_shown(*main, "2件追加、1件失敗: " + refusal, hints)) << hints;
  const std::vector<Rect> want{new_tile_rect(700, 400, screen_w, screen_h),
                               new_tile_rect(748, 448, screen_w, screen_h)};
  EXPECT_EQ(tile_rects(*main), want);
  std::vector<Rect> seen;
  EXPECT_TRUE(wait_until(
      [&] {
        seen.clear();
        for (::Window w : tile_surfaces(x, overlay)) {
          const XWindowAttributes a = x.attributes(w);
          seen.push_back({a.x, a.y, a.width, a.height + 36});
        }
        std::sort(seen.begin(), seen.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
        return seen == want;
      },
      kLong));
  std::filesystem::remove_all(dir);
}

TEST(OverlayDrops, AFolderIsRefusedWithItsTextTakesItsCascadeStepAndIsCounted) { run_on_overlay(folder_scenario); }

// Whether the screen shows a moving picture in `r`: its pixels change.
bool plays_on_screen(const XConnection& x, const Rect& r) {
  const ::Window root = DefaultRootWindow(x.get());
  const auto first = x.grab(root, r.x, r.y, r.width, r.height).values;
  return wait_until([&] { return x.grab(root, r.x, r.y, r.width, r.height).values != first; }, kLong);
}

// Child processes of this one that run the solo player.
int solo_children() {
  int n = 0;
  for (const auto& p : test_support::running_processes())
    if (p.parent == getpid() && p.args.size() >= 2 && p.args[1] == "--solo") ++n;
  return n;
}

void launch_solo_scenario(Overlay& o) {
  auto& [x, screen_w, screen_h, main, overlay] = o;
  {
    const std::string clip = test_support::file_uri(std::string(VEXA_FIXTURES_DIR) + "/video_audio.mp4");
    DragSource source(40, screen_h - 200, {clip, clip});
    ASSERT_TRUE(source.ready() && source.drop_at(700, 400));
  }
  ASSERT_TRUE(wait_until([&] { return tile_rects(*main).size() == 2 && surface_count(x, overlay) == 2; }, kLong));

  const std::string dir = fresh_folder();
  ASSERT_FALSE(dir.empty());
  const std::string fifo = dir + "/pipe.mp4";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {dir, std::string("/dev/zero"), fifo}) {
    SCOPED_TRACE(path);
    const json answer =
        page_script(*main, "try { await window.__VEXA__.invoke('launch_solo', { path: " + json(path).dump() +
                               ", emergencyStop: false }); return 'launched'; }"
                               " catch (e) { return String(e); }");
    EXPECT_EQ(answer, "not a regular file: " + path);
    EXPECT_TRUE(main->is_alive());
    EXPECT_EQ(tile_rects(*main).size(), 2u);
    EXPECT_EQ(surface_count(x, overlay), 2u);
    EXPECT_EQ(solo_children(), 0);
  }
  const XWindowAttributes a = x.attributes(tile_surfaces(x, overlay)[0]);
  EXPECT_TRUE(plays_on_screen(x, {a.x, a.y, a.width, a.height}));
  std::filesystem::remove_all(dir);
}

TEST(OverlayDrops, LaunchSoloRefusesAFolderADeviceAndAFifoAndTheTilesPlayOn) { run_on_overlay(launch_solo_scenario); }

void odd_names_scenario(Overlay& o) {
  auto& [x, screen_w, screen_h, main, overlay] = o;
  const std::string dir = fresh_folder();
  ASSERT_FALSE(dir.empty());
  for (const std::string name : {"\xff\xfe.mp4", "caf\xe9.mp4"}) {
    SCOPED_TRACE(test_support::file_uri(name));
    const std::string path = dir + "/" + name;
    std::filesystem::copy_file(std::string(VEXA_FIXTURES_DIR) + "/video_audio.mp4", path);
    const auto before = tile_surfaces(x, overlay);
    // A drag that the busy overlay never took is dragged again, as a user
    // who sees no tile come does.
    ::Window surface = 0;
    for (int drag = 0; drag < 3 && !surface; ++drag) {
      {
        DragSource source(40, screen_h - 200, {test_support::file_uri(path)});
        ASSERT_TRUE(source.ready() && source.drop_at(700, 400));
      }
      wait_until([&] { return (surface = new_surface(before, tile_surfaces(x, overlay))) != 0; },
                 std::chrono::seconds(30));
    }
    ASSERT_NE(surface, 0u) << page_script(*main, "return document.querySelector('.drop-hint')?.textContent ?? null;");
    const XWindowAttributes a = x.attributes(surface);
    EXPECT_TRUE(plays_on_screen(x, {a.x, a.y, a.width, a.height}));

    // Chosen in Ctrl+O's file dialog: dragged onto its file list, which
    // selects it, and opened.
    const auto shown = tile_surfaces(x, overlay);
    ASSERT_TRUE(e2e::xdotool("mousemove 1700 900 sleep 0.2 click 1 key ctrl+o"));
    ASSERT_TRUE(e2e::choose_in_file_dialog(x, path, e2e::Owner::this_process));
    ASSERT_TRUE(wait_until([&] { return (surface = new_surface(shown, tile_surfaces(x, overlay))) != 0; }, kLong))
        << page_script(*main, "return document.querySelector('.drop-hint')?.textContent ?? null;");
    const XWindowAttributes b = x.attributes(surface);
    EXPECT_TRUE(plays_on_screen(x, {b.x, b.y, b.width, b.height}));
  }
  std::filesystem::remove_all(dir);
}

TEST(OverlayDrops, FileNamesThatAreNotUtf8PlayAsTilesDroppedOrChosenInTheDialog) { run_on_overlay(odd_names_scenario); }

}  // namespace
}  // namespace vexa
