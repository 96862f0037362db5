// The command dispatcher behind the real bridge: the embedded page in the
// real webview invokes the commands, real tiles play the fixture media with
// libmpv in child windows of the real overlay window.
//
// One application runs per process, so the tests run on a driver thread
// while the main thread runs the event loop. The two commands that end the
// application run in child processes of this executable (--scenario), and
// the solo player it starts is this executable again (--solo), which writes
// down the arguments it was given.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app_harness.h"
#include "ipc/app_overlay.h"
#include "ipc/dispatcher.h"
#include "page_script.h"
#include "platform/app.h"
#include "platform/event_loop.h"
#include "mpv/mpv_player.h"
#include "tile/tile_manager.h"
#include "tile/tile_status.h"
#include "overlay/overlay_window.h"
#include "wait_until.h"
#include "unplayable_media.h"

// run_child copies these entries, because posix_spawn gives the child just the environment array
// it is handed.
extern char** environ;

namespace vexa {
namespace {

using json = nlohmann::ordered_json;
using platform::App;
using platform::Window;

std::string fixture(const std::string& name) { return std::string(VEXA_FIXTURES_DIR) + "/" + name; }

// The pages ask for the notice on their own; in tests that must not reach the
// network, so only calls without an https address get to the dispatcher.
bool test_handler(App& app, platform::Invocation& call) {
  if (call.command == "fetch_promo_content" && call.body.find("https://") != std::string::npos) {
    call.responder.reject("no network in tests");
    return true;
  }
  return invoke_handler(app, call);
}

using test_support::settled_invoke;
using test_support::wait_until;

// Bound to this file's json, the ordered kind, so that its answers compare directly with the json
// values built in the tests.
constexpr auto js = &test_support::js<json>;

// Cuts off the ten characters of "resolved: " and parses what follows. A rejection is recorded as
// a failure that shows its text, and gives a null value.
json resolved(const std::string& answer) {
  EXPECT_TRUE(answer.starts_with("resolved: ")) << answer;
  if (!answer.starts_with("resolved: ")) return json();
  return json::parse(answer.substr(10));
}

// What the tests share. run_application fills it with a null manager; the manager is set when the
// Tiles suite or the exit_app scenario opens the overlay.
struct Harness {
  App app;
  Window launcher;
  Window main;
  std::shared_ptr<TileManager> manager;
};

// Points at a local variable of run_application, so it is valid only while the driver runs. Tests
// take no parameters and reach the application through it.
Harness* harness = nullptr;

// The overlay as the opening of the multi player leaves it: the window
// "main" covering the screen, adopted by the application's overlay with its
// tile manager, and the status poller sending mpv:time-pos.
std::shared_ptr<TileManager> open_overlay(App& app, Window& main) {
  (void)main.set_size(1920, 1080);
  (void)main.set_position(0, 0);
  (void)main.show();
  // Without a native window there is nothing to adopt; the null result makes the caller's check
  // fail.
  auto xid = main.native_handle();
  if (!xid) return nullptr;
  const std::shared_ptr<Overlay> overlay = app_overlay(app);
  // Scale 1.0 and 1920 by 1080 are fixed here whatever the real screen is. The clamped positions
  // and the get_screen_info answer expected below rest on these numbers.
  overlay->adopt(std::make_shared<FrameworkOverlayWindow>(main), static_cast<x11::WindowId>(*xid), 1.0,
                 ScreenRect{0, 0, 1920, 1080}, app);
  // The thread is detached and never joined, so its lambda holds the overlay by shared pointer and
  // does not depend on this function's locals.
  std::thread([overlay] {
    tile_progress_poller([overlay](const TileStatus& s) { overlay->events().tile_status(s); }, overlay->tiles());
  }).detach();
  return overlay->tiles();
}

Window& page() { return harness->main; }

// Answers the raw settled text, so that a test can look at a refusal as well as at a tile record.
// The default rectangle lies inside the screen and above the minimum size, so no rule changes it.
std::string create(const std::string& file, int x = 100, int y = 50, int w = 640, int h = 360) {
  json args{{"path", fixture(file)}, {"x", x}, {"y", y}, {"width", w}, {"height", h}};
  return settled_invoke(page(), "tile_create", args.dump());
}

std::string create_id(const std::string& file) {
  json info = resolved(create(file));
  return info.value("id", "");
}

// Runs f under the lock on the tile map. f must therefore not wait for anything that needs the
// same lock, such as a tile command, and must return values, not references into the tile.
template <class F>
auto with_player(const std::string& id, F f) {
  auto tiles = harness->manager->tile_map.lock();
  Tile* tile = find_tile(*tiles, id);
  EXPECT_TRUE(tile);
  return f(*tile);
}

// The id is written last and so replaces one already in extra. The result is JSON, which
// settled_invoke takes just as it takes the script expressions used in other tests.
std::string id_args(const std::string& id, json extra = json::object()) {
  extra["id"] = id;
  return extra.dump();
}

// ---------------------------------------------------------------------------
// Before the overlay exists (these run first, in file order).

TEST(DispatcherBeforeOverlay, TileCommandsAnswerTheStateTextBeforeAnyKey) {
  // Each tile call here has a second fault, a fractional x with no id or a payload of bytes, and
  // still gets the state text. That shows the manager is looked for before the arguments are read.
  const std::string state = "rejected: state `TileManager` is not managed for key `manager` of command `";
  EXPECT_EQ(settled_invoke(harness->launcher, "tile_move", "{x: 10.5}"),
            state + "tile_move`; register it with the application before calling this command");
  EXPECT_EQ(settled_invoke(harness->launcher, "exit_app"),
            state + "exit_app`; register it with the application before calling this command");
  EXPECT_EQ(settled_invoke(harness->launcher, "tile_create", "new Uint8Array([1])"),
            state + "tile_create`; register it with the application before calling this command");
  EXPECT_EQ(settled_invoke(harness->launcher, "get_screen_info"),
            state + "get_screen_info`; register it with the application before calling this command");
}

TEST(DispatcherBeforeOverlay, NamesMatchExactly) {
  // Wrong case, a trailing space and a missing last letter: names are neither folded nor trimmed,
  // and the answer quotes them as sent.
  for (const char* name : {"Tile_move", "tile_move ", "tile_mov"}) {
    EXPECT_EQ(settled_invoke(harness->launcher, name), std::string("rejected: Command ") + name + " not found");
  }
}

TEST(DispatcherBeforeOverlay, ArgumentKindsOnABooleanCommand) {
  const std::string outer = "rejected: invalid args `enabled` for command `set_emergency_stop_enabled`: ";
  struct Case {
    const char* args;
    std::string answer;
  } cases[] = {
      {"{enabled: 'yes'}", outer + "invalid type: string \"yes\", expected a boolean"},
      {"{enabled: 1}", outer + "invalid type: integer `1`, expected a boolean"},
      {"{enabled: null}", outer + "invalid type: null, expected a boolean"},
      {"{}", outer + "command set_emergency_stop_enabled missing required key enabled"},
      {"[true]", outer + "command set_emergency_stop_enabled missing required key enabled"},
      {"new Uint8Array([1, 2])",
       outer +
           "command set_emergency_stop_enabled expected a value for key enabled but the IPC call used a bytes payload"},
  };
  // The application's own flag, read directly, so the test sees the effect of a command and not
  // just its answer.
  std::atomic<bool>& setting = app_overlay(harness->app)->emergency_stop_flag;
  EXPECT_TRUE(setting.load());  // on until the first push
  for (const Case& c : cases) {
    EXPECT_EQ(settled_invoke(harness->launcher, "set_emergency_stop_enabled", c.args), c.answer) << c.args;
    // The flag must stay on after each refusal. A null or a missing key taken for false would show
    // here.
    EXPECT_TRUE(setting.load()) << c.args;
  }
  EXPECT_EQ(settled_invoke(harness->launcher, "set_emergency_stop_enabled", "{enabled: false}"), "resolved: null");
  EXPECT_FALSE(setting.load());
  // Switched on again, so that the tests after this one find the setting as it was at the start.
  EXPECT_EQ(settled_invoke(harness->launcher, "set_emergency_stop_enabled", "{enabled: true}"), "resolved: null");
  EXPECT_TRUE(setting.load());
}

TEST(DispatcherBeforeOverlay, AsyncCommandRefusesAMissingKeyFromItsTask) {
  // The two keys before it are present, so the list is the first one missing. The body holds no
  // https address and therefore gets past test_handler.
  EXPECT_EQ(settled_invoke(harness->launcher, "fetch_promo_content", "{textUrl: 'x', imageUrl: ''}"),
            "rejected: invalid args `imageFallbackUrls` for command `fetch_promo_content`: command "
            "fetch_promo_content missing required key imageFallbackUrls");
  // One number among the texts refuses the whole list. rfind with position 0 tests only the
  // beginning, which leaves the end of the message open.
  EXPECT_EQ(
      settled_invoke(harness->launcher, "fetch_promo_content",
                     "{textUrl: 'x', imageUrl: '', imageFallbackUrls: ['a', 1]}")
          .rfind("rejected: invalid args `imageFallbackUrls` for command `fetch_promo_content`: invalid type: ", 0),
      0u);
  // A text address that does not parse: the body ran on its worker and failed.
  EXPECT_TRUE(
      settled_invoke(harness->launcher, "fetch_promo_content", "{textUrl: 'nope', imageUrl: '', imageFallbackUrls: []}")
          .starts_with("rejected: text request failed: "));
}

// The webview's own helper processes are children too; a solo player is
// the child whose arguments hold "--solo".
bool solo_child_started() {
  // Linux lists children per thread, so every task of this process is read: a player started from
  // a worker thread does not appear under the main thread.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream children(task.path() / "children");
    for (int pid; children >> pid;) {
      std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
      std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
      // The arguments in cmdline are separated by NUL characters. The length of 7 keeps the NUL in
      // the searched text, so a longer option that merely begins with --solo does not match.
      if (text.find(std::string("--solo\0", 7)) != std::string::npos) return true;
    }
  }
  return false;
}

TEST(DispatcherBeforeOverlay, LaunchSoloRefusesARelativePathAndStartsNothing) {
  EXPECT_EQ(settled_invoke(harness->launcher, "launch_solo", "{path: 'clips/a.mp4', emergencyStop: false}"),
            "rejected: relative path not supported: clips/a.mp4");
  // Two blanks count as an empty path, not as a relative one.
  EXPECT_EQ(settled_invoke(harness->launcher, "launch_solo", "{path: '  ', emergencyStop: false}"),
            "rejected: empty path");
  EXPECT_EQ(settled_invoke(harness->launcher, "launch_solo", "{path: '/a.mp4', emergencyStop: 'no'}")
                .rfind("rejected: invalid args `emergencyStop` for command `launch_solo`: invalid type: ", 0),
            0u);
  // One look after all three refusals covers each of them.
  EXPECT_FALSE(solo_child_started());
}

// Invokes pick_video_file from `page`, waits for its dialog and cancels it
// with Escape: the call's settled answer, or null when the dialog never came
// or the call never settled.
json pick_and_cancel(Window page) {
  // The promise is stored on the window and the script returns at once; awaiting it here would
  // block this thread before it could send Escape. Both outcomes become text, so the stored
  // promise never rejects.
  json started = js(page,
                    "window.__pick = window.__VEXA__.invoke('pick_video_file', {}).then((v) => 'resolved: ' + "
                    "JSON.stringify(v), (e) => 'rejected: ' + e); return true;");
  if (started != true) return json();
  // Both signs are needed: the flag shows that the command has got as far as its dialog, and the
  // search by title shows that there is a window to receive the key.
  const bool seen = wait_until([] {
    return app_overlay(harness->app)->dialog_open.load() &&
           std::system("xdotool search --name '^動画・音声を選択$' >/dev/null 2>&1") == 0;
  });
  if (!seen) return json();
  json answer;
  // A key sent too early can be lost, so Escape is repeated up to 100 times. After each one the
  // race gives the call 200 ms to settle: null means not yet, a text ends the loop.
  for (int i = 0; i < 100; ++i) {
    (void)std::system(
        "for w in $(xdotool search --name '^動画・音声を選択$'); do xdotool windowfocus --sync $w key Escape; done "
        ">/dev/null 2>&1");
    answer =
        js(page, "return await Promise.race([window.__pick, new Promise((r) => setTimeout(() => r(null), 200))]);");
    if (answer.is_string()) break;
  }
  return answer;
}

TEST(DispatcherBeforeOverlay, CancelledFileDialogAnswersNullAndClearsTheFlag) {
  EXPECT_EQ(pick_and_cancel(harness->launcher), "resolved: null");
  EXPECT_FALSE(app_overlay(harness->app)->dialog_open.load());
}

// ---------------------------------------------------------------------------
// With the overlay open.

class Tiles : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. A manager that is already there is kept, because
  // opening the overlay again would start a second poller and double the statuses.
  static void SetUpTestSuite() {
    if (!harness->manager) harness->manager = open_overlay(harness->app, harness->main);
    ASSERT_TRUE(harness->manager);
  }
  void TearDown() override {
    // Leaves the next test an empty overlay. The loop walks a copy of the order, since each
    // tile_destroy changes the original.
    for (const std::string& id : harness->manager->z_order.copy()) settled_invoke(page(), "tile_destroy", id_args(id));
  }
};

TEST_F(Tiles, CreateAnswersTheTileRecordInKeyOrder) {
  json info = resolved(create("video_audio.mp4"));
  std::vector<std::string> keys;
  for (auto& [k, v] : info.items()) keys.push_back(k);
  // This order is visible only because json is the ordered kind; the sorted kind would put
  // "duration" first whatever the command had sent.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "x", "y", "width", "height", "soundOnly", "position", "duration",
                                            "isPlaying"}));
  // A version 4 UUID in lower case: its third group begins with 4, its fourth with 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(info["id"].get<std::string>(),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_EQ(info["x"], 100);
  EXPECT_EQ(info["y"], 50);
  EXPECT_EQ(info["width"], 640);
  EXPECT_EQ(info["height"], 360);
  EXPECT_EQ(info["soundOnly"], false);
  EXPECT_NEAR(info["duration"].get<double>(), 10.0, 0.5);

  // The request breaks two rules: x = -10 is raised to 0, and both sides of 50 grow to the minimum
  // of 120.
  json sound = resolved(create("audio_only.mp3", -10, 0, 50, 50));
  EXPECT_EQ(sound["soundOnly"], true);
  EXPECT_EQ(sound["x"], 0);
  EXPECT_EQ(sound["width"], 120);
  EXPECT_EQ(sound["height"], 120);
  EXPECT_NE(sound["id"], info["id"]);

  // A directory exists, so it passes the path check and is refused with the player's text. The
  // missing file below already fails at the path check, hence the different wording.
  EXPECT_EQ(
      settled_invoke(page(), "tile_create",
                     json{{"path", VEXA_FIXTURES_DIR}, {"x", 0}, {"y", 0}, {"width", 200}, {"height", 200}}.dump()),
      std::string("rejected: mpv: file not found: ") + VEXA_FIXTURES_DIR);
  EXPECT_TRUE(create("missing.mp4").starts_with("rejected: invalid path: cannot access "));
  EXPECT_EQ(settled_invoke(page(), "tile_create", "{path: '', x: 0, y: 0, width: 100, height: 100}"),
            "rejected: invalid path: empty path");
  EXPECT_EQ(settled_invoke(page(), "tile_create", "{x: 10.5}"),
            "rejected: invalid args `path` for command `tile_create`: command tile_create missing required key path");
}

TEST_F(Tiles, CreateRefusesWhatNoTileCanPlayAndAGoodFileStillPlays) {
  // mkdtemp writes the name it chose over the six X characters in place, so dir names the new
  // directory afterwards.
  std::string dir = testing::TempDir() + "vexa-unplayable-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir.data()));
  for (const auto& file : test_support::make_unplayable_files(dir, VEXA_FIXTURES_DIR)) {
    SCOPED_TRACE(file.kind);
    json args{{"path", file.path}, {"x", 0}, {"y", 0}, {"width", 400}, {"height", 300}};
    const std::string answer = settled_invoke(page(), "tile_create", args.dump());
    const std::string want = "rejected: mpv: " + file.error;
    EXPECT_TRUE(file.prefix_only ? answer.starts_with(want) : answer == want) << answer;
    // A refused file must leave neither a map entry nor a child window. Looking after every file
    // lets the trace name the kind that left something behind.
    EXPECT_TRUE(harness->manager->tile_map.lock()->empty());
    EXPECT_TRUE(tile_surfaces(*harness->manager).empty());
  }
  json info = resolved(create("video_audio.mp4"));
  EXPECT_EQ(info["soundOnly"], false);
  EXPECT_EQ(info["isPlaying"], true);
  std::filesystem::remove_all(dir);
}

TEST_F(Tiles, CreateWhileClickThroughIsOnAnnouncesOffThenOnAfterAFailure) {
  // The listener is awaited before the first change, so no event can slip by unrecorded.
  js(page(),
     "window.__pt = []; window.__ptOff = await window.__VEXA__.listen('overlay:passthrough-changed', "
     "(e) => window.__pt.push(e.payload)); return null;");
  EXPECT_EQ(settled_invoke(page(), "set_click_passthrough", "{enabled: true}"), "resolved: true");
  EXPECT_EQ(settled_invoke(page(), "tile_create", "{path: ' ', x: 0, y: 0, width: 100, height: 100}"),
            "rejected: invalid path: empty path");
  // The failed creation has put click-through back on; the successful one below leaves it off.
  EXPECT_TRUE(app_overlay(harness->app)->passthrough_enabled.load());
  resolved(create("video_only.mkv"));
  EXPECT_FALSE(app_overlay(harness->app)->passthrough_enabled.load());
  json events;
  EXPECT_TRUE(wait_until([&] { return (events = js(page(), "return window.__pt;")).size() >= 4; }));
  // In order: true from the command that switches it on, false and true around the failed
  // creation, false from the successful one.
  EXPECT_EQ(events, json::array({true, false, true, false}));
  js(page(), "await window.__ptOff(); return null;");
}

TEST_F(Tiles, GeometryRulesAndAnswers) {
  const std::string id = create_id("video_audio.mp4");
  // x is raised from -50 to 0, and y is lowered from 99999 to 1080 - 360 = 720, the last place
  // where the tile fits the screen. The move answers null, so the clamped values first show in the
  // next answer.
  EXPECT_EQ(settled_invoke(page(), "tile_move", id_args(id, {{"x", -50}, {"y", 99999}})), "resolved: null");
  // Expanding answers the rectangle the tile will return to, not the one it now fills.
  EXPECT_EQ(settled_invoke(page(), "tile_toggle_expand", id_args(id)),
            R"(resolved: {"x":0,"y":720,"width":640,"height":360})");
  EXPECT_EQ(settled_invoke(page(), "tile_move", id_args(id, {{"x", 1}, {"y", 1}})),
            "rejected: native: cannot move expanded tile");
  EXPECT_EQ(settled_invoke(page(), "tile_resize", id_args(id, {{"x", 1}, {"y", 1}, {"width", 200}, {"height", 200}})),
            "rejected: native: cannot resize expanded tile");
  EXPECT_EQ(settled_invoke(page(), "tile_set_rotation", id_args(id, {{"degrees", 90}})),
            "rejected: native: cannot rotate expanded tile");
  EXPECT_EQ(settled_invoke(page(), "tile_set_zoom", id_args(id, {{"zoomPercent", 200}})),
            "rejected: native: cannot zoom expanded tile");
  EXPECT_EQ(settled_invoke(page(), "tile_nudge_pan", id_args(id, {{"dx", 0.1}, {"dy", 0}})),
            "rejected: native: cannot pan expanded tile");
  // The tile itself covers the whole screen meanwhile, and the refused calls above have not
  // changed that.
  EXPECT_EQ(with_player(id, [](Tile& t) { return t.rect(); }), (TileRectI{0, 0, 1920, 1080}));
  // The second toggle restores the tile and answers the same rectangle, so nothing was lost while
  // it was expanded.
  EXPECT_EQ(settled_invoke(page(), "tile_toggle_expand", id_args(id)),
            R"(resolved: {"x":0,"y":720,"width":640,"height":360})");
  // Only the size is raised to the minimum, from 50 to 120; the position 5, 6 is valid and stays.
  EXPECT_EQ(settled_invoke(page(), "tile_resize", id_args(id, {{"x", 5}, {"y", 6}, {"width", 50}, {"height", 50}})),
            "resolved: null");
  EXPECT_EQ(with_player(id, [](Tile& t) { return t.rect(); }), (TileRectI{5, 6, 120, 120}));
  EXPECT_EQ(settled_invoke(page(), "get_screen_info"), R"(resolved: {"width":1920,"height":1080})");
  EXPECT_EQ(settled_invoke(page(), "tile_move", id_args("nope", {{"x", 1}, {"y", 1}})),
            "rejected: tile not found: nope");
}

TEST_F(Tiles, IntegerAndFloatArgumentRules) {
  const std::string id = create_id("video_audio.mp4");
  const std::string outer = "rejected: invalid args `x` for command `tile_move`: ";
  EXPECT_EQ(settled_invoke(page(), "tile_move", id_args(id, {{"x", 10.5}, {"y", 0}})),
            outer + "invalid type: floating point `10.5`, expected i32");
  // One more than the largest i32, 2147483647. It is a whole number, so the refusal speaks of the
  // value and not of the type. The smallest i32, tried next, is taken and then clamped like any
  // other position.
  EXPECT_EQ(settled_invoke(page(), "tile_move", id_args(id, {{"x", 2147483648LL}, {"y", 0}})),
            outer + "invalid value: integer `2147483648`, expected i32");
  EXPECT_EQ(settled_invoke(page(), "tile_move", id_args(id, {{"x", -2147483648LL}, {"y", 0}})), "resolved: null");
  EXPECT_EQ(settled_invoke(page(), "tile_move", id_args(id, {{"y", 0}})),
            outer + "command tile_move missing required key x");
  // A whole number is good enough for sec, whereas zoomPercent below refuses a fraction.
  EXPECT_EQ(settled_invoke(page(), "tile_seek", id_args(id, {{"sec", 5}})), "resolved: null");
  EXPECT_EQ(settled_invoke(page(), "tile_set_zoom", id_args(id, {{"zoomPercent", 150.5}})),
            "rejected: invalid args `zoomPercent` for command `tile_set_zoom`: invalid type: floating point `150.5`, "
            "expected i32");
}

TEST_F(Tiles, RejectionTextsArriveWholeAndLoneSurrogatesMeetTheCommandsOwnRules) {
  using namespace std::string_literals;
  // A NUL quoted from an argument or a name does not cut the text short.
  EXPECT_EQ(settled_invoke(page(), "tile_move", "{id: 'x\\u0000y', x: 1, y: 1}"), "rejected: tile not found: x\0y"s);
  // The s suffix builds a string of the literal's full length; as a plain C string the name would
  // end at the NUL.
  EXPECT_EQ(settled_invoke(page(), "tile_mo\0ve"s), "rejected: Command tile_mo\0ve not found"s);
  // A lone surrogate is read as U+FFFD; a pair stays the character it makes.
  EXPECT_EQ(settled_invoke(page(), "tile_move", "{id: '\\ud800', x: 1, y: 1}"), "rejected: tile not found: \uFFFD");
  // The low surrogate after the a has no partner and becomes one U+FFFD. The two that follow form
  // a pair and stay U+1F600.
  EXPECT_EQ(settled_invoke(page(), "tile_move", "{id: 'a\\udc00\\ud83d\\ude00', x: 1, y: 1}"),
            "rejected: tile not found: a\uFFFD\U0001F600");
  // After the replacement the argument is an ordinary string, so it is refused for its type and
  // quoted in its replaced form.
  EXPECT_EQ(settled_invoke(page(), "set_emergency_stop_enabled", "{enabled: '\\ud800'}"),
            "rejected: invalid args `enabled` for command `set_emergency_stop_enabled`: invalid type: string "
            "\"\uFFFD\", expected a boolean");
}

TEST_F(Tiles, PlaybackWritesThePlayer) {
  const std::string id = create_id("video_audio.mp4");
  EXPECT_EQ(settled_invoke(page(), "tile_pause", id_args(id)), "resolved: null");
  // The toggle answers the new state: true once the paused tile plays again, then false when the
  // second call pauses it.
  EXPECT_EQ(settled_invoke(page(), "tile_toggle_playback", id_args(id)), "resolved: true");
  EXPECT_EQ(settled_invoke(page(), "tile_toggle_playback", id_args(id)), "resolved: false");
  EXPECT_EQ(settled_invoke(page(), "tile_play", id_args(id)), "resolved: null");
  EXPECT_FALSE(with_player(id, [](Tile& t) { return *mpv_get_flag(t.mpv, "pause"); }));
  // The volume is clamped to 0 to 1, multiplied by 100 and cut down, not rounded. 0.999 gives 99,
  // and 0.29 gives 28 because the product in binary floating point falls just short of 29.
  for (auto [volume, written] :
       std::vector<std::pair<double, std::int64_t>>{{0.999, 99}, {2, 100}, {-1, 0}, {0.29, 28}}) {
    EXPECT_EQ(settled_invoke(page(), "tile_set_volume", id_args(id, {{"volume", volume}})), "resolved: null");
    EXPECT_EQ(with_player(id, [](Tile& t) { return *mpv_get_int64(t.mpv, "volume"); }), written) << volume;
  }
  EXPECT_EQ(settled_invoke(page(), "tile_set_loop", id_args(id, {{"enabled", false}})), "resolved: null");
  EXPECT_EQ(with_player(id, [](Tile& t) { return *mpv_get_string(t.mpv, "loop-file"); }), "no");
  EXPECT_EQ(settled_invoke(page(), "tile_play", id_args("gone")), "rejected: tile not found: gone");
}

TEST_F(Tiles, AbLoopRules) {
  const std::string id = create_id("video_audio.mp4");
  // Paused, so that the position stays where the seek puts it while A and B are taken from it.
  settled_invoke(page(), "tile_pause", id_args(id));
  settled_invoke(page(), "tile_seek", id_args(id, {{"sec", 4}}));
  // The answer to the seek does not prove that the player has arrived, so the position itself is
  // awaited before A is read.
  wait_until([&] { return with_player(id, [](Tile& t) { return tile_position(t.mpv); }) >= 3.9; });
  json a = resolved(settled_invoke(page(), "tile_set_ab_a", id_args(id)));
  EXPECT_NEAR(a.get<double>(), 4.0, 0.05);
  // The tile has not moved since A was set, so B would equal A, and equal is not after.
  EXPECT_EQ(settled_invoke(page(), "tile_set_ab_b", id_args(id)), "rejected: native: B must be after A");
  EXPECT_EQ(settled_invoke(page(), "tile_set_ab_loop", id_args(id, {{"enabled", true}, {"abA", 30}, {"abB", 10}})),
            "rejected: native: B must be after A");
  // The refusal comes after the values are stored: the tile keeps the loop switched on with A at
  // 30 and B at 10.
  EXPECT_TRUE(with_player(id, [](Tile& t) { return t.ab_loop_enabled && t.ab_a == 30.0 && t.ab_b == 10.0; }));
  // A moves from 30 to the current position of about 4, which lies before the stored B of 10. The
  // pair is valid now and reaches the player, as the next check shows.
  EXPECT_EQ(settled_invoke(page(), "tile_set_ab_a", id_args(id)).substr(0, 10), "resolved: ");
  EXPECT_EQ(with_player(id, [](Tile& t) { return *mpv_get_string(t.mpv, "ab-loop-b"); }).substr(0, 2), "10");
  EXPECT_EQ(settled_invoke(page(), "tile_clear_ab_a", id_args(id)), "resolved: null");
  // Sent without abA and abB. The player's loop is cleared, while the tile still remembers its B
  // of 10.
  EXPECT_EQ(settled_invoke(page(), "tile_set_ab_loop", id_args(id, {{"enabled", false}})), "resolved: null");
  EXPECT_EQ(with_player(id, [](Tile& t) { return *mpv_get_string(t.mpv, "ab-loop-b"); }), "no");
  EXPECT_TRUE(with_player(id, [](Tile& t) { return t.ab_b == 10.0; }));
}

TEST_F(Tiles, ZoomAndPanStayWithinTheLimit) {
  const std::string id = create_id("video_audio.mp4");
  // At the initial zoom the pan has no room, so both nudges of 0.2 are cut to 0. The limits in
  // this test fit (1 - 100 / zoom) / 2: 0 at 100, 0.25 at 200 and 0.4 at 500.
  EXPECT_EQ(settled_invoke(page(), "tile_nudge_pan", id_args(id, {{"dx", 0.2}, {"dy", 0.2}})),
            R"(resolved: {"pan_x":0,"pan_y":0})");
  EXPECT_EQ(settled_invoke(page(), "tile_set_zoom", id_args(id, {{"zoomPercent", 500}})), "resolved: null");
  EXPECT_EQ(settled_invoke(page(), "tile_set_pan", id_args(id, {{"panX", 1}, {"panY", -1}})), "resolved: null");
  // A nudge by nothing reads the pan back: the 1 and -1 just set were cut to the limit of 0.4.
  EXPECT_EQ(settled_invoke(page(), "tile_nudge_pan", id_args(id, {{"dx", 0}, {"dy", 0}})),
            R"(resolved: {"pan_x":0.4,"pan_y":-0.4})");
  // Zooming out narrows the limit and pulls the existing pan in with it, from 0.4 to 0.25, without
  // a pan command.
  EXPECT_EQ(settled_invoke(page(), "tile_set_zoom", id_args(id, {{"zoomPercent", 200}})), "resolved: null");
  EXPECT_TRUE(with_player(id, [](Tile& t) { return t.pan_x == 0.25 && t.pan_y == -0.25; }));
  // libmpv keeps the pan in single precision.
  json nudged = resolved(settled_invoke(page(), "tile_nudge_pan", id_args(id, {{"dx", -0.1}, {"dy", 0.1}})));
  // 0.25 - 0.1 = 0.15. A missing key would give 9.0 and fail the comparison.
  EXPECT_NEAR(nudged.value("pan_x", 9.0), 0.15, 1e-6);
  EXPECT_NEAR(nudged.value("pan_y", 9.0), -0.15, 1e-6);
  // Zero is raised to the smallest zoom, 20.
  EXPECT_EQ(settled_invoke(page(), "tile_set_zoom", id_args(id, {{"zoomPercent", 0}})), "resolved: null");
  EXPECT_EQ(with_player(id, [](Tile& t) { return t.zoom_percent; }), 20);
  // The player gets the angle within one turn, 450 - 360 = 90, while the tile keeps the 450 it was
  // given.
  EXPECT_EQ(settled_invoke(page(), "tile_set_rotation", id_args(id, {{"degrees", 450}})), "resolved: null");
  EXPECT_EQ(with_player(id, [](Tile& t) { return *mpv_get_int64(t.mpv, "video-rotate"); }), 90);
  EXPECT_EQ(with_player(id, [](Tile& t) { return t.rotation; }), 450.0);
}

TEST_F(Tiles, DestroyNamesTheTileActiveAfterwards) {
  const std::string a = create_id("video_only.mkv");
  const std::string b = create_id("video_only.mkv");
  const std::string c = create_id("video_only.mkv");
  // Activating a makes the order b, c, a. Destroying b leaves a active, destroying a hands over to
  // c, and with c gone there is no tile left to name.
  EXPECT_EQ(settled_invoke(page(), "tile_activate", id_args(a)), "resolved: null");
  EXPECT_EQ(settled_invoke(page(), "tile_destroy", id_args(b)), "resolved: " + json(a).dump());
  EXPECT_EQ(settled_invoke(page(), "tile_destroy", id_args(a)), "resolved: " + json(c).dump());
  EXPECT_EQ(settled_invoke(page(), "tile_destroy", id_args(c)), "resolved: null");
  EXPECT_EQ(settled_invoke(page(), "tile_destroy", id_args(c)), "rejected: tile not found: " + c);
  EXPECT_EQ(settled_invoke(page(), "tile_activate", id_args(c)), "rejected: tile not found: " + c);
}

TEST_F(Tiles, TimePosArrivesForEveryTile) {
  const std::string a = create_id("video_audio.mp4");
  const std::string b = create_id("video_only.mkv");
  // Taken before the listener exists, so the measured time covers every status received and the
  // upper bound below cannot come out too small.
  const auto start = std::chrono::steady_clock::now();
  js(page(),
     "window.__tp = []; window.__tpOff = await window.__VEXA__.listen('mpv:time-pos', "
     "(e) => window.__tp.push(e.payload)); return null;");
  // Until each tile has told of itself ten times, however slowly the machine runs.
  ASSERT_TRUE(wait_until([&] {
    // An id without a status is absent from the counts, so the length of 2 has to be tested
    // besides the ten for each tile.
    return js(page(),
              "const n = {}; for (const s of window.__tp) n[s.id] = (n[s.id] ?? 0) + 1;"
              " const c = Object.values(n); return c.length === 2 && c.every((k) => k >= 10);") == true;
  }));
  // Written by the page itself, so the keys keep the order they arrived in.
  json got = json::parse(js(page(), "await window.__tpOff(); return JSON.stringify(window.__tp);").get<std::string>());
  // Whole intervals of 100 ms: 1250 ms gives 12. The 2 added below allows for the part cut off
  // here and for a pass right at the start.
  const auto passes = (std::chrono::steady_clock::now() - start) / std::chrono::milliseconds(100);
  ASSERT_TRUE(got.is_array());
  std::map<std::string, int> per_tile;
  for (const json& status : got) {
    std::vector<std::string> keys;
    for (auto& [k, v] : status.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "position", "duration", "isPlaying"}));
    ++per_tile[status["id"].get<std::string>()];
  }
  ASSERT_EQ(per_tile.size(), 2u);
  for (const auto& [id, count] : per_tile) {
    EXPECT_GE(count, 10) << id;
    EXPECT_LE(count, passes + 2) << id;  // one pass each 100 ms at the most
  }
  // The order within a pass (the map's) is the tile tests' to check: a pass
  // leaves out a player slow to answer, so the page cannot tell the passes
  // apart.
}

TEST_F(Tiles, TheStatusesOfATileReachThePageInTheOrderTheyWereRead) {
  // The page records the statuses of a tile no poller reads.
  js(page(),
     "window.__ordered = []; window.__orderedOff = await window.__VEXA__.listen('mpv:time-pos', "
     "(e) => { if (e.payload.id === 'ordered') window.__ordered.push(e.payload.position); }); return null;");
  std::shared_ptr<Overlay> overlay = app_overlay(harness->app);
  // Every status draws its reading number when it is made, so the order of these calls is the
  // order of reading, whichever thread sends the status later.
  auto read = [&](double position) {
    TileStatus status;
    status.id = "ordered";
    status.position = position;
    status.duration = 10;
    status.reading = harness->manager->next_status_reading();
    return status;
  };
  // The join means the status has been handed over before the next step. It cannot have been
  // delivered yet, as the main thread is still inside this block.
  auto from_another_thread = [&](const TileStatus& status) {
    std::thread([&] { overlay->events().tile_status(status); }).join();
  };
  // The block occupies the main thread, so the loop cannot work off its queue until all three
  // statuses have been sent.
  test_support::on_main_thread([&] {
    // A poller's status, read first, waits in the loop's queue while a key
    // task reads after it and tells the page at once.
    const TileStatus poller = read(1), key = read(2);
    from_another_thread(poller);
    // Sent on the main thread, this one overtakes the status that is waiting in the queue.
    overlay->events().tile_status(key);
    // Read last, it comes after the poller's in the queue.
    from_another_thread(read(3));
  });
  ASSERT_TRUE(wait_until([&] { return js(page(), "return window.__ordered.at(-1) ?? null;") == 3; }));
  // Status 1 comes out of the queue after 2 has been told, and is dropped because it was read
  // earlier. Status 3 was read later and passes.
  EXPECT_EQ(js(page(), "await window.__orderedOff(); return window.__ordered;"), json::array({2, 3}));
}

// ---------------------------------------------------------------------------
// Asynchronous commands never wait for each other.

// A notice server that takes every connection and never answers.
class StalledServer {
 public:
  // The address leaves the port at 0, so the system chooses a free one and getsockname reads it
  // back. If a step fails, port_ stays 0 and no thread is started.
  StalledServer() {
    listen_fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listen_fd_, 64) != 0 ||
        getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      // Each accepted connection is kept open, because closing it would end the client's wait. The
      // loop leaves when accept fails, which the destructor brings about.
      for (int fd; (fd = accept(listen_fd_, nullptr, nullptr)) >= 0;) {
        std::lock_guard lock(mutex_);
        held_.push_back(fd);
      }
    });
  }
  ~StalledServer() {
    // shutdown wakes the thread blocked in accept, which close alone need not do. The thread is
    // joined before the held connections are closed, so the list can be read there without the
    // lock.
    shutdown(listen_fd_, SHUT_RDWR);
    close(listen_fd_);
    if (thread_.joinable()) thread_.join();
    for (int fd : held_) close(fd);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/notice.txt"; }
  // Takes the lock because the accepting thread may be adding to the list at the same moment.
  std::size_t connections() {
    std::lock_guard lock(mutex_);
    return held_.size();
  }

 private:
  int listen_fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<int> held_;
};

TEST(AsyncCommands, StalledNoticeFetchesHoldBackNeitherTheDialogNorTheOverlay) {
  StalledServer server;
  const json args{{"textUrl", server.url()}, {"imageUrl", ""}, {"imageFallbackUrls", json::array()}};
  constexpr std::size_t kStalled = 6;
  // The promises are only stored, never awaited, so the script returns while all six fetches are
  // still hanging.
  js(page(), "window.__stalled = []; for (let i = 0; i < " + std::to_string(kStalled) +
                 "; i++) window.__stalled.push(window.__VEXA__.invoke('fetch_promo_content', " + args.dump() +
                 ")); return null;");
  // At least four are waiting for the server: as many as the old pool of
  // four threads had.
  ASSERT_TRUE(wait_until([&] { return server.connections() >= 4; })) << server.connections();

  // Opening and cancelling the dialog has to work from start to finish while the fetches wait.
  EXPECT_EQ(pick_and_cancel(page()), "resolved: null");
  // "main" exists: the call only closes the launcher.
  js(page(),
     "window.__multi = null; window.__VEXA__.invoke('launch_multi').then("
     "(v) => { window.__multi = 'resolved: ' + JSON.stringify(v); }, (e) => { window.__multi = 'rejected: ' + e; });"
     " return null;");
  EXPECT_TRUE(wait_until([] { return js(page(), "return window.__multi;") == "resolved: null"; }));
  // The launcher is gone from here on, so tests that need its page have to run earlier. The ones
  // below start processes of their own.
  EXPECT_TRUE(wait_until([] { return !harness->launcher.is_alive(); }));
  // In the end every fetch has its own connection, none queued behind another that never finishes.
  EXPECT_TRUE(wait_until([&] { return server.connections() == kStalled; })) << server.connections();
}

// ---------------------------------------------------------------------------
// The commands that end the application, each in a process of its own.

std::string self_path() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// args begins with the program name, as in argv. The answer is the child's exit status, or -1 when
// it could not be started or was ended by a signal.
int run_child(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  // Appended, not replaced: a name the environment already holds would stand in it twice.
  for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
  std::vector<char*> argv, envp;
  // posix_spawn wants pointers to writable characters, hence the copy. The pointers lead into the
  // strings of a and env_text, so neither may change until the child has been spawned.
  std::vector<std::string> a = args;
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> wait_for_record(const std::string& file) {
  // The solo player is started by the child and may still be writing when the child has ended. Its
  // .done file appears after the record is closed, so the lines read below are complete. If it
  // never appears, the caller's comparison fails.
  wait_until([&] { return std::filesystem::exists(file + ".done"); });
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LeavingTheApplication, LaunchSoloStartsTheSoloPlayerWithItsArgumentsAndEndsWithZero) {
  // The process id keeps test runs going on at the same time out of each other's records.
  const std::string dir = testing::TempDir() + "vexa_solo_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string spaced = fixture("スペース 入り é.mp4");
  for (bool emergency : {true, false}) {
    const std::string record = dir + "/args" + (emergency ? "1" : "0");
    const std::string url = "file://" + std::string(emergency ? spaced : fixture("video_audio.mp4"));
    // The record's name travels in the environment: the child hands it on to the player, whose
    // command line then holds only what launch_solo put there.
    const int status = run_child({self_path(), "--scenario", emergency ? "launch_solo_es" : "launch_solo", url},
                                 {{"VEXA_SOLO_RECORD", record}});
    EXPECT_EQ(status, 0);
    std::vector<std::string> expected{self_path(), "--solo"};
    if (emergency) expected.push_back("--emergency-stop");
    expected.push_back(emergency ? spaced : fixture("video_audio.mp4"));
    EXPECT_EQ(wait_for_record(record), expected);
  }
}

TEST(LeavingTheApplication, ExitAppDestroysTheTilesAndEndsWithZero) {
  // The scenario has codes of its own for other outcomes: 2 when the overlay or the tile could not
  // be made, 3 when a tile or the event loop was left.
  EXPECT_EQ(run_child({self_path(), "--scenario", "exit_app"}, {}), 0);
}

// ---------------------------------------------------------------------------

template <class Driver>
int run_application(Driver driver) {
  // Stays 1 unless the driver runs, so a missing window counts as a failure.
  int result = 1;
  auto status = test_support::run_driven_app({.invoke_handler = test_handler, .exit_status = std::nullopt},
                                             [&driver, &result](App a) {
                                               auto launcher = a.get_window("launcher");
                                               // The launcher already exists when this runs; main,
                                               // the second window of the configuration, is built
                                               // here because the tests need its page before any
                                               // command opens it.
                                               auto main = a.build_window(a.context().windows[1]);
                                               if (launcher && main) {
                                                 if (!test_support::wait_for_page(*launcher))
                                                   ADD_FAILURE() << "page of launcher never loaded";
                                                 if (!test_support::wait_for_page(*main))
                                                   ADD_FAILURE() << "page of main never loaded";
                                                 // Lives until the driver returns, and harness may
                                                 // point at it only that long.
                                                 Harness h{a, *launcher, *main, nullptr};
                                                 result = driver(h);
                                               }
                                               (void)platform::post_exit_request(result == 0 ? 0 : 100 + result);
                                             });
  // 90 stands for a run that gave no exit status, apart from 0 and from the driver's failures,
  // which are reported as 100 plus their result.
  return status ? *status : 90;
}

int scenario(const std::string& name, const std::string& argument) {
  return run_application([&](Harness& h) -> int {
    if (name == "launch_solo" || name == "launch_solo_es") {
      json args{{"path", argument}, {"emergencyStop", name == "launch_solo_es"}};
      // The loop may end before the answer reaches the page: wait for the end.
      js(h.launcher, "window.__VEXA__.invoke('launch_solo', " + args.dump() + "); return null;");
      // No answer is awaited; the end of the event loop is the sign that the command worked.
      return wait_until(platform::event_loop_gone) ? 0 : 1;
    }
    if (name == "exit_app") {
      // create and page go through the global pointer, which the test driver in main does not set
      // in a scenario process.
      harness = &h;
      h.manager = open_overlay(h.app, h.main);
      if (!h.manager || !create("video_audio.mp4").starts_with("resolved: ")) return 2;
      js(h.main, "window.__VEXA__.invoke('exit_app', {}); return null;");
      wait_until(platform::event_loop_gone);
      // The map can still be read after the loop has ended, because h.manager shares ownership of
      // it. Both an empty map and an ended loop are required.
      return h.manager->tile_map.lock()->empty() && platform::event_loop_gone() ? 0 : 3;
    }
    return 4;
  });
}

}  // namespace
}  // namespace vexa

int main(int argc, char** argv) {
  using namespace vexa;
  // Tested before anything else, since launch_solo starts this same executable: the recording must
  // not open an application or run the tests.
  if (argc > 1 && std::string(argv[1]) == "--solo") {
    // Started by launch_solo: write down the command line and leave.
    const char* record = std::getenv("VEXA_SOLO_RECORD");
    if (!record) return 2;
    std::ofstream out(record);
    for (int i = 0; i < argc; ++i) out << argv[i] << "\n";
    // Closed before the .done file is made, the order wait_for_record depends on.
    out.close();
    std::ofstream(std::string(record) + ".done") << "";
    return 0;
  }
  if (argc > 2 && std::string(argv[1]) == "--scenario") {
    const int code = scenario(argv[2], argc > 3 ? argv[3] : "");
    std::fflush(nullptr);
    // Leaves without exit handlers or static destructors, which could otherwise run while the
    // detached poller is still at work. _Exit need not write out buffered output, hence the fflush
    // before it.
    std::_Exit(code);
  }
  ::testing::InitGoogleTest(&argc, argv);
  // run_application keeps the main thread for the event loop and calls this lambda on the driver
  // thread, so the tests may block while they wait for the page.
  const int code = run_application([](Harness& h) {
    harness = &h;
    return RUN_ALL_TESTS();
  });
  std::fflush(nullptr);
  // Every failure becomes a plain 1, including 90 and the codes above 100.
  std::_Exit(code == 0 ? 0 : 1);
}
