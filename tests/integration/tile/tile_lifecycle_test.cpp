#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/x11/pointer.h"
#include "mpv/mpv_tile_ops.h"
#include "tile/tile_placement.h"
#include "tile/tile_lifecycle.h"
#include "tile/tile_playback.h"
#include "tile/tile_stacking.h"
#include "tile/tile_status.h"
#include "loopback_listener.h"
#include "held_file.h"
#include "stalled_sound_server.h"
#include "tile_test_support.h"
#include "unplayable_media.h"
#include "wait_until.h"
#include "overlay/passthrough.h"

namespace vexa {
namespace {

using namespace vexa::testing;
using test_support::HeldFile;
using test_support::wait_until;

class Tiles : public ::testing::Test {
 protected:
  void SetUp() override {
    overlay();
    (void)apply_passthrough_flag(the_overlay(), false);
    manager = make_manager();
  }
  void TearDown() override {
    destroy_all_tiles(*manager);
    (void)apply_passthrough_flag(the_overlay(), false);
  }

  CreatedTile create(const std::string& id, const std::string& file, TileRectI r = {100, 100, 640, 400}) {
    auto created = create_tile(*manager, id, fixture(file), r.x, r.y, r.width, r.height);
    EXPECT_TRUE(created) << (created ? "" : created.error().text());
    return created.value_or(CreatedTile{});
  }

  x11::WindowId surface_of(const std::string& id) {
    auto tiles = manager->tile_map.lock();
    Tile* tile = find_tile(*tiles, id);
    return tile ? tile->surface.id() : 0;
  }

  // Right after a restack: the page above every surface, and the surfaces in
  // the order of activation, the most recent (the active tile) highest.
  void expect_restacked() {
    EXPECT_TRUE(surfaces_beneath_page());
    std::vector<x11::WindowId> expected;
    const std::vector<std::string> order = z_order();
    for (auto id = order.rbegin(); id != order.rend(); ++id) {
      const x11::WindowId surface = surface_of(*id);
      if (surface && std::find(expected.begin(), expected.end(), surface) == expected.end())
        expected.push_back(surface);
    }
    EXPECT_EQ(overlay().surfaces(), expected);
  }

  std::vector<std::string> z_order() { return manager->z_order.copy(); }

  std::shared_ptr<TileManager> manager;
};

TEST_F(Tiles, CreatesATileForEachKindOfMedia) {
  struct Case {
    std::string file;
    bool sound_only;
    bool has_length;
  };
  const Case cases[] = {
      {"video_audio.mp4", false, true},
      {"video_only.mkv", false, true},
      {"audio_only.mp3", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CreatedTile created = create(c.file, c.file, {-10, -10, 50, 50});
    EXPECT_EQ((TileRectI{created.x, created.y, created.width, created.height}), (TileRectI{0, 0, 120, 120}));
    EXPECT_EQ(created.sound_only, c.sound_only);
    if (c.has_length) {
      EXPECT_NEAR(created.duration, 10.0, 0.2);
    } else {
      EXPECT_EQ(created.duration, 0.0);
    }
    EXPECT_GE(created.position, 0.0);
    EXPECT_LE(created.position, std::max(created.duration, 0.0) + 1e-9);
    EXPECT_EQ(active_tile_id(*manager), c.file);
    EXPECT_EQ(z_order().back(), c.file);
    EXPECT_EQ(known_surfaces(the_overlay()), tile_surfaces(*manager));
    expect_restacked();
  }
  CreatedTile wide = create("wide", "audio_only.mp3", {500, 990, 3000, 200});
  EXPECT_EQ((TileRectI{wide.x, wide.y, wide.width, wide.height}), (TileRectI{0, 880, 1920, 200}));
  EXPECT_TRUE(wide.is_playing);
}

TEST_F(Tiles, ASlowDiskDoesNotChangeTheKindOfTile) {
  // How long the disk takes to open each file.
  constexpr auto kSlowOpening = std::chrono::milliseconds(1500);
  struct Case {
    const char* file;
    bool sound_only;
  };
  for (const Case& c : {Case{"video_audio.mp4", false}, Case{"video_only.mkv", false}, Case{"audio_only.mp3", true}}) {
    SCOPED_TRACE(c.file);
    HeldFile held(fixture(c.file));
    std::atomic<bool> slow = false;
    std::jthread disk([&] {
      slow = wait_until([&] { return held.waiting() >= 1; });
      if (slow) std::this_thread::sleep_for(kSlowOpening);
      held.let_go();
    });
    auto created = create_tile(*manager, c.file, fixture(c.file), 100, 100, 640, 400);
    disk.join();
    EXPECT_TRUE(slow) << "the file was opened without waiting";
    ASSERT_TRUE(created) << created.error().text();
    EXPECT_EQ(created->sound_only, c.sound_only);
    EXPECT_NEAR(created->duration, 10.0, 0.2);
  }
}

TEST_F(Tiles, AFailedCreationLeavesNothingBehind) {
  const std::string folder = std::filesystem::path(fixture("video_audio.mp4")).parent_path().string();
  const std::string missing = folder + "/missing.mp4";
  struct Case {
    std::string path;
    std::string error;
    bool prefix_only = false;
  };
  std::vector<Case> cases = {
      {folder, "mpv: file not found: " + folder},
      {missing, "mpv: cannot access " + missing + ": No such file or directory (os error 2)"},
      {"relative.mp4", "mpv: relative path not supported: relative.mp4"},
      {"   ", "mpv: empty path"},
  };
  // Files that exist but hold nothing libmpv can play: refused with
  // libmpv's reason instead of becoming an empty sound-only tile.
  std::string dir = ::testing::TempDir() + "vexa-unplayable-XXXXXX";
  ASSERT_TRUE(::mkdtemp(dir.data()));
  for (const auto& file : test_support::make_unplayable_files(dir, VEXA_FIXTURES_DIR))
    cases.push_back({file.path, "mpv: " + file.error, file.prefix_only});
  auto fails_as_expected = [&](const Case& c) {
    auto created = create_tile(*manager, "new", c.path, 0, 0, 400, 300);
    ASSERT_FALSE(created);
    if (c.prefix_only) {
      EXPECT_TRUE(created.error().text().starts_with(c.error)) << created.error().text();
    } else {
      EXPECT_EQ(created.error().text(), c.error);
    }
  };

  // With no tile alive: every libmpv instance made is ended again (each runs
  // threads of its own until then). A first tile made and destroyed counts
  // the threads the libraries keep for the whole process.
  create("warm", "video_audio.mp4");
  ASSERT_TRUE(destroy_tile(*manager, "warm"));
  const int baseline = settled_thread_count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fails_as_expected(c);
    EXPECT_TRUE(overlay().surfaces().empty());
    EXPECT_TRUE(threads_back_to(baseline)) << thread_count() << " threads, " << baseline << " before";
  }

  // With a tile: the manager and the overlay's children stay as they were.
  create("kept", "audio_only.mp3");
  const auto children = overlay().children();
  const auto order = z_order();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fails_as_expected(c);
    EXPECT_EQ(overlay().children(), children);
    EXPECT_EQ(z_order(), order);
    EXPECT_EQ(active_tile_id(*manager), "kept");
    EXPECT_EQ(manager->tile_map.lock()->size(), 1u);
  }

  // A good file still plays afterwards.
  CreatedTile after = create("after", "video_audio.mp4");
  EXPECT_FALSE(after.sound_only);
  EXPECT_TRUE(after.is_playing);
  EXPECT_NEAR(after.duration, 10.0, 0.2);
  std::filesystem::remove_all(dir);
}

// Files named as videos that are really lists of other media: a tile plays
// the file it was given and nothing it refers to, so the loopback server the
// references point at is never contacted.
TEST_F(Tiles, ATilePlaysOnlyTheLocalFileItWasGiven) {
  test_support::LoopbackListener server;
  ASSERT_NE(server.port(), 0);
  std::string folder_template = "/tmp/vexa-tile-refs-XXXXXX";
  const std::filesystem::path folder = mkdtemp(folder_template.data());
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"playlist.mp4", "#EXTM3U\n" + server.url("/playlist.mp4") + "\n"},
      {"hls.mp4",
       "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + server.url("/segment.ts") + "\n#EXT-X-ENDLIST\n"},
      {"edl.mp4", "# mpv EDL v0\n" + server.url("/edl.mp4") + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder / c.name).string();
    std::ofstream(path) << c.content;
    // libmpv ends such a file (the creation is refused, its player gone), or a
    // tile that was made gives up on it (idle); either way nobody reached out.
    if (auto created = create_tile(*manager, c.name, path, 0, 0, 400, 300)) {
      EXPECT_TRUE(wait_until(
          [&] {
            if (server.contacted()) return true;
            auto tiles = manager->tile_map.lock();
            Tile* tile = find_tile(*tiles, c.name);
            return tile && mpv_get_flag(tile->mpv, "idle-active").value_or(false);
          },
          std::chrono::seconds(30)));
      ASSERT_TRUE(destroy_tile(*manager, c.name));
    } else {
      EXPECT_TRUE(created.error().text().starts_with("mpv: loadfile failed for ")) << created.error().text();
    }
    EXPECT_FALSE(server.contacted());
  }
  std::filesystem::remove_all(folder);
}

TEST_F(Tiles, DestroyingPicksTheMostRecentlyActivatedTile) {
  for (const char* id : {"a", "b", "c"}) create(id, "audio_only.mp3");
  ASSERT_EQ(z_order(), (std::vector<std::string>{"a", "b", "c"}));
  const x11::WindowId c_surface = surface_of("c");

  ASSERT_TRUE(destroy_tile(*manager, "c"));
  EXPECT_EQ(active_tile_id(*manager), "b");
  EXPECT_FALSE(exists(c_surface));
  expect_restacked();

  ASSERT_TRUE(destroy_tile(*manager, "a"));
  EXPECT_EQ(active_tile_id(*manager), "b");
  EXPECT_EQ(z_order(), (std::vector<std::string>{"b"}));
  expect_restacked();

  const auto epoch = the_overlay().passthrough_epoch.load();
  auto unknown = destroy_tile(*manager, "zzz");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().text(), "tile not found: zzz");
  EXPECT_EQ(the_overlay().passthrough_epoch.load(), epoch);

  // The last tile: the click-through state (on here) is applied once more.
  ASSERT_TRUE(apply_passthrough_flag(the_overlay(), true));
  ASSERT_TRUE(overlay().surfaces().size() == 1);
  the_overlay().drag_active = true;
  const auto before_last = the_overlay().passthrough_epoch.load();
  ASSERT_TRUE(destroy_tile(*manager, "b"));
  EXPECT_EQ(active_tile_id(*manager), std::nullopt);
  EXPECT_TRUE(z_order().empty());
  EXPECT_TRUE(overlay().surfaces().empty());
  EXPECT_EQ(the_overlay().passthrough_epoch.load(), before_last + 2);  // the removal, then the re-applied state
  EXPECT_TRUE(the_overlay().passthrough_enabled.load());
  EXPECT_FALSE(overlay().takes_input());
  EXPECT_FALSE(the_overlay().drag_active.load());
}

TEST_F(Tiles, ActivationMovesTheTileToTheEndOfTheOrderAndRestacks) {
  for (const char* id : {"a", "b", "c"}) create(id, "audio_only.mp3");
  for (const char* id : {"a", "a", "b"}) {
    ASSERT_TRUE(activate_tile(*manager, id));
    EXPECT_EQ(active_tile_id(*manager), id);
    expect_restacked();
  }
  EXPECT_EQ(z_order(), (std::vector<std::string>{"c", "a", "b"}));
  auto unknown = activate_tile(*manager, "nope");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().text(), "tile not found: nope");
  EXPECT_EQ(active_tile_id(*manager), "b");
  EXPECT_EQ(z_order(), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(Tiles, TheSurfacesStackInTheOrderOfActivationWhateverTheActiveIdentifierSays) {
  for (const char* id : {"a", "b", "c"}) create(id, "audio_only.mp3");
  ASSERT_TRUE(activate_tile(*manager, "a"));
  *manager->active_id.lock() = "gone";
  ASSERT_TRUE(restack_tiles(*manager));
  EXPECT_EQ(overlay().surfaces(), (std::vector<x11::WindowId>{surface_of("a"), surface_of("c"), surface_of("b")}));
  expect_restacked();
}

TEST_F(Tiles, ASecondTileUnderTheSameIdentifierReplacesTheFirst) {
  create("x", "audio_only.mp3");
  const x11::WindowId first = surface_of("x");
  create("x", "audio_only.mp3");
  EXPECT_FALSE(exists(first));
  EXPECT_EQ(manager->tile_map.lock()->size(), 1u);
  EXPECT_EQ(z_order(), (std::vector<std::string>{"x", "x"}));
  ASSERT_TRUE(destroy_tile(*manager, "x"));
  EXPECT_TRUE(z_order().empty());
  EXPECT_TRUE(overlay().surfaces().empty());
}

TEST_F(Tiles, RelayoutClampsAndPlacesSurfacesInPhysicalPixels) {
  create("plain", "audio_only.mp3", {1000, 500, 800, 450});
  create("big", "audio_only.mp3", {10, 20, 400, 300});
  {
    auto tiles = manager->tile_map.lock();
    Tile* big = find_tile(*tiles, "big");
    big->restore_rect = big->rect();
    big->expanded = true;
  }
  auto geometry = [&](const std::string& id) {
    auto g = x11::window_geometry(test_display(), surface_of(id));
    return g ? TileRectI{g->x, g->y, static_cast<int>(g->width), static_cast<int>(g->height)} : TileRectI{};
  };
  auto stored = [&](const std::string& id) {
    auto tiles = manager->tile_map.lock();
    return find_tile(*tiles, id)->rect();
  };

  relayout_tiles(*manager, 1280, 720, 1.0);
  EXPECT_EQ(stored("plain"), (TileRectI{480, 270, 800, 450}));
  EXPECT_EQ(geometry("plain"), (TileRectI{480, 270, 800, 414}));
  EXPECT_EQ(stored("big"), (TileRectI{0, 0, 1280, 720}));
  EXPECT_EQ(geometry("big"), (TileRectI{0, 0, 1280, 684}));
  {
    auto tiles = manager->tile_map.lock();
    EXPECT_EQ(find_tile(*tiles, "big")->restore_rect, (TileRectI{10, 20, 400, 300}));
  }
  expect_restacked();

  relayout_tiles(*manager, 1280, 720, 2.0);
  EXPECT_EQ(manager->scale(), 2.0);
  EXPECT_EQ(geometry("plain"), (TileRectI{960, 540, 1600, 828}));
  EXPECT_EQ(geometry("big"), (TileRectI{0, 0, 2560, 1368}));

  for (double bad : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
    relayout_tiles(*manager, 100, 60, bad);
    EXPECT_EQ(manager->scale(), 0.01) << bad;
    EXPECT_EQ(stored("plain"), (TileRectI{0, 0, 120, 120}));
    EXPECT_EQ(geometry("plain"), (TileRectI{0, 0, 1, 1}));  // 120 x 84 at 0.01
  }
  EXPECT_EQ(*manager->screen_rect.lock(), (ScreenRect{0, 0, 100, 60}));
}

TEST_F(Tiles, ThePollerReportsEveryTileInMapOrder) {
  create("one", "video_audio.mp4");
  create("two", "audio_only.mp3");
  ASSERT_TRUE(toggle_tile_playback(*manager, "two").has_value());

  std::vector<std::string> map_order;
  for (const auto& [id, tile] : *manager->tile_map.lock()) map_order.push_back(id);

  auto received = std::make_shared<std::pair<std::mutex, std::vector<TileStatus>>>();
  std::thread([received, m = manager] {
    tile_progress_poller(
        [received](const TileStatus& s) {
          std::lock_guard lock(received->first);
          received->second.push_back(s);
        },
        m);
  }).detach();
  // A pass leaves out a player that was slow to answer (a loaded machine),
  // so the statuses are taken per tile.
  std::map<std::string, std::vector<TileStatus>> by_tile;
  ASSERT_TRUE(wait_until([&] {
    std::lock_guard lock(received->first);
    by_tile.clear();
    for (const TileStatus& s : received->second) by_tile[s.id].push_back(s);
    return by_tile["one"].size() >= 3 && by_tile["two"].size() >= 3;
  })) << by_tile["one"].size()
      << " and " << by_tile["two"].size() << " statuses";
  EXPECT_EQ(by_tile.size(), 2u);
  std::uint64_t last_reading = 0;
  for (const auto& [id, statuses] : by_tile) {
    for (std::size_t i = 0; i < statuses.size(); ++i) {
      const TileStatus& s = statuses[i];
      EXPECT_NEAR(s.duration, 10.0, 0.2);
      EXPECT_GE(s.position, 0.0);
      EXPECT_EQ(s.is_playing, id == "one") << id;
      if (i > 0) {
        EXPECT_GT(s.reading, statuses[i - 1].reading) << id;
      }
      last_reading = std::max(last_reading, s.reading);
    }
  }
  // One pass that both players answer: in map order.
  std::vector<TileStatus> pass;
  ASSERT_TRUE(wait_until([&] {
    pass = sample_all_tiles(*manager);
    return pass.size() == 2;
  }));
  EXPECT_EQ(pass[0].id, map_order[0]);
  EXPECT_EQ(pass[1].id, map_order[1]);
  // A status read after them counts higher than every one of them.
  std::optional<TileStatus> now;
  *manager->active_id.lock() = "one";
  sample_tile_status(*manager, [&](const TileStatus& s) { now = s; });
  ASSERT_TRUE(now);
  EXPECT_GT(now->reading, std::max(last_reading, pass[1].reading));
  // The poller keeps its reference; the tiles go now, and it reports none.
  destroy_all_tiles(*manager);
  EXPECT_TRUE(sample_all_tiles(*manager).empty());
}

TEST_F(Tiles, APlayerHeldUpByItsSoundServerHoldsUpNoOtherTile) {
  constexpr const char* kNotAnswering = "mpv: mpv: the player is not answering";
  if (test_support::sound_server() <= 0) GTEST_SKIP() << "no sound server of the test's own";
  // Given up on well before libpulse gives up on the stalled request (half a
  // minute), with time to spare for the steps between the stall and the
  // pause on a loaded machine.
  manager->answer_limit = std::chrono::seconds(10);
  create("held", "video_audio.mp4");
  create("free", "video_only.mkv");
  auto reported = [](const std::vector<TileStatus>& pass, const std::string& id) {
    return std::ranges::count(pass, id, &TileStatus::id) > 0;
  };
  // Both play, the one with sound through the sound server.
  ASSERT_TRUE(wait_until([&] {
    const auto pass = sample_all_tiles(*manager);
    return pass.size() == 2 && std::ranges::all_of(pass, [](const TileStatus& s) { return s.position > 0; });
  }));

  std::vector<TileStatus> pass;
  {
    test_support::StalledSoundServer stalled;
    ASSERT_TRUE(stalled.stopped());
    // After a seek its audio output waits on the server, and its player
    // answers nothing: a pass takes the other tile and goes on without it.
    // (Its audio output may be waiting already, and the seek not answered.)
    const auto sought = tile_seek(*manager, "held", 0);
    if (!sought) {
      EXPECT_EQ(sought.error().text(), kNotAnswering);
    }
    EXPECT_TRUE(wait_until([&] {
      pass = sample_all_tiles(*manager);
      return reported(pass, "free") && !reported(pass, "held");
    })) << pass.size()
        << " statuses";
    // A call on it fails once it has waited its time, and so does the next,
    // at once; the other tile does what it is asked.
    for (int i = 0; i < 2; ++i) {
      const auto paused = tile_pause(*manager, "held");
      ASSERT_FALSE(paused);
      EXPECT_EQ(paused.error().text(), kNotAnswering);
    }
    EXPECT_TRUE(tile_pause(*manager, "free"));
    EXPECT_TRUE(tile_play(*manager, "free"));
  }
  // The server answers again: so does the player, in a later pass, and it
  // does what it is asked again.
  EXPECT_TRUE(wait_until([&] {
    pass = sample_all_tiles(*manager);
    return reported(pass, "held");
  }));
  for (const TileStatus& s : pass) EXPECT_NEAR(s.duration, 10.0, 0.2) << s.id;
  EXPECT_TRUE(wait_until([&] { return tile_pause(*manager, "held").has_value(); }));
}

TEST_F(Tiles, PlaybackToggleSeekAndStatusOfTheActiveTile) {
  std::vector<TileStatus> sent;
  TileStatusSink sink = [&](const TileStatus& s) { sent.push_back(s); };
  auto no_active = seek_active_relative(*manager, 10);
  ASSERT_FALSE(no_active);
  EXPECT_EQ(no_active.error().text(), "tile not found: active");
  sample_tile_status(*manager, sink);
  EXPECT_TRUE(sent.empty());

  create("v", "video_audio.mp4");
  EXPECT_EQ(toggle_tile_playback(*manager, "v"), false);
  auto unknown = toggle_tile_playback(*manager, "w");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().text(), "tile not found: w");

  auto position = [&] {
    auto tiles = manager->tile_map.lock();
    return tile_position(find_tile(*tiles, "v")->mpv);
  };
  auto settles_near = [&](double target) { return wait_until([&] { return std::abs(position() - target) < 0.05; }); };
  // Paused where it had got to since it was made (a little after 0): 4 s on.
  const double paused_at = position();
  ASSERT_TRUE(seek_active_relative(*manager, 4));
  EXPECT_TRUE(settles_near(paused_at + 4.0)) << position() << " after a pause at " << paused_at;
  ASSERT_TRUE(seek_active_relative(*manager, -10));  // below 0: to 0
  EXPECT_TRUE(settles_near(0.0)) << position();

  sample_tile_status(*manager, {});  // no sink yet: nothing to send through
  sample_tile_status(*manager, sink);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, "v");
  EXPECT_FALSE(sent[0].is_playing);
  EXPECT_NEAR(sent[0].duration, 10.0, 0.2);
  EXPECT_EQ(toggle_tile_playback(*manager, "v"), true);
}

TEST_F(Tiles, LeavingSetsAsideTheSurfacesOfPlayersStillLettingGo) {
  // Leaving waits for no player here, so every player is still shutting
  // down when it stops waiting. Its surface leaves the overlay's window,
  // hidden, so that closing the overlay cannot destroy it under the player;
  // the player then takes its own video window out of it as it ends.
  auto children_of = [](x11::WindowId w) {
    return x11::child_windows(test_display(), w).value_or(std::vector<x11::WindowId>{});
  };
  create("a", "video_audio.mp4");
  create("b", "video_only.mkv");
  const std::vector<x11::WindowId> surfaces = {surface_of("a"), surface_of("b")};
  for (x11::WindowId surface : surfaces)
    ASSERT_TRUE(wait_until([&] { return !children_of(surface).empty(); })) << "no video window in surface " << surface;

  destroy_all_tiles(*manager, std::chrono::milliseconds::zero());
  EXPECT_TRUE(overlay().surfaces().empty());
  EXPECT_TRUE(manager->tile_map.lock()->empty());
  for (x11::WindowId surface : surfaces) {
    if (!exists(surface)) continue;  // its player was already done
    const auto roots = children_of(test_display().root());
    EXPECT_TRUE(std::ranges::count(roots, surface)) << "surface " << surface << " is not on the root window";
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(test_display().get(), surface, &attributes));
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    EXPECT_TRUE(wait_until([&] { return children_of(surface).empty(); }))
        << "the player of surface " << surface << " did not let go of it";
  }
}

}  // namespace
}  // namespace vexa
