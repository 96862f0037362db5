// The solo player end to end: the real libmpv in its own window on a private
// Xvfb, keys and mouse through xdotool, state read back over mpv's IPC.

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <gtest/gtest.h>

#include "loopback_listener.h"
#include "solo_process.h"

namespace fs = std::filesystem;
using solo_test::SoloProcess;
using vexa::test_support::wait_until;
using vexa::test_support::xdotool;

namespace {

const std::string kFixtures = VEXA_FIXTURES;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string window_arg(SoloProcess& p) { return std::to_string(p.window()); }

// mpv's name of an xdotool key name.
std::string mpv_key(const std::string& name) {
  static const std::map<std::string, std::string> differing{
      {"Right", "RIGHT"},  {"Left", "LEFT"},         {"Up", "UP"},        {"Down", "DOWN"}, {"Escape", "ESC"},
      {"Return", "ENTER"}, {"KP_Enter", "KP_ENTER"}, {"ctrl+b", "Ctrl+b"}};
  const auto it = differing.find(name);
  return it == differing.end() ? name : it->second;
}

void key(SoloProcess& p, const std::string& name) {
  // libmpv shows the window before the control script has bound its keys.
  ASSERT_TRUE(wait_until([&] { return p.script_binds(mpv_key(name)); })) << "the script binds no " << name;
  ASSERT_TRUE(xdotool({"windowfocus", "--sync", window_arg(p)})) << "the player's window took no focus";
  ASSERT_TRUE(vexa::test_support::key_tap(name)) << name;
}

bool near(const nlohmann::json& value, double want) {
  return value.is_number() && std::abs(value.get<double>() - want) < 0.02;
}

// IPC gives libmpv's "no" for loop-file as false.
bool loop_off(const nlohmann::json& value) { return value == false || value == "no"; }

// A key's effect shows in a property once libmpv has run the script.
testing::AssertionResult reaches(SoloProcess& p, const std::string& property, double want) {
  nlohmann::json last;
  if (wait_until([&] { return near(last = p.get(property), want); })) return testing::AssertionSuccess();
  return testing::AssertionFailure() << property << " is " << last.dump() << ", not " << want;
}

// The control script's banner as it draws it, with another outline colour.
std::string banner_ass(const std::string& text, int size, const std::string& outline_bgr) {
  return "{\\an5\\pos(640,360)\\fs" + std::to_string(size) + "\\b1\\bord3\\shad0\\1c&HFFFFFF&\\3c&H" + outline_bgr +
         "&}" + text;
}

// What is drawn in those rows once two looks in a row see the same.
std::optional<std::array<int, 4>> settled_box(SoloProcess& p, double top = 0, double bottom = 1) {
  std::optional<std::array<int, 4>> box, last;
  wait_until([&] {
    last = box;
    box = p.drawn_box(top, bottom);
    return box && box == last;
  });
  return box;
}

// The banner on screen is `text` at `size` and nothing covers it: no pixel
// of the controller's idle logo shows (its purple fill #672168, matched
// closely since the banner's pink edges come near it), and the same banner
// drawn on top in green hides every pixel of the pink outline, which a
// banner with another text would not.
void expect_banner(SoloProcess& p, const std::string& text, int size) {
  ASSERT_TRUE(wait_until([&] { return p.banner_outline_pixels() > 200; }));
  EXPECT_EQ(p.pixels_near(0x672168, 8), 0);
  ASSERT_TRUE(p.command({"osd-overlay", 1, "ass-events", banner_ass(text, size, "00FF00"), 1280, 720, 2000}));
  EXPECT_TRUE(wait_until([&] { return p.banner_outline_pixels() == 0; })) << text;
  ASSERT_TRUE(p.command({"osd-overlay", 1, "none", ""}));
}

TEST(SoloPlayer, WithoutFileOpensIdleTitledWithIconAndDropBanner) {
  SoloProcess p({});
  ASSERT_TRUE(p.connect_ipc());
  ASSERT_NE(p.window(), 0u) << "libmpv's window did not appear";
  EXPECT_EQ(p.get("idle-active"), true);
  EXPECT_EQ(p.get("current-vo"), "gpu");
  EXPECT_TRUE(wait_until([&] { return p.window_title() == "VexaPlayerQZV"; })) << p.window_title();
  EXPECT_TRUE(wait_until([&] { return p.window_icon_size().has_value(); }));
  EXPECT_EQ(p.window_icon_size(), (std::pair<unsigned long, unsigned long>{256, 256}));
  expect_banner(p, "ここに動画をドロップ", 40);
  EXPECT_EQ(p.get("loop-file"), "inf");
  EXPECT_EQ(p.get("osd-duration"), 900);

  // Closing the window ends the player normally.
  xdotool({"windowclose", window_arg(p)});
  EXPECT_EQ(p.wait_exit(), 0) << p.stderr_text();
}

TEST(SoloPlayer, PlaysFileTitledWithItsMediaTitleAndKeysActAsTheTiles) {
  SoloProcess p({.args = {VEXA_LONG_VIDEO}});
  ASSERT_TRUE(p.connect_ipc());
  ASSERT_NE(p.window(), 0u);
  ASSERT_TRUE(wait_until([&] { return p.get("duration").is_number(); }));
  EXPECT_TRUE(wait_until([&] { return p.window_title() == "long_30s.mp4 - VexaPlayerQZV"; })) << p.window_title();
  ASSERT_TRUE(p.set("pause", true));

  // 10 s seeks from 12 s. libmpv refuses a seek until it has opened the
  // file's streams, which may come after the duration.
  ASSERT_TRUE(wait_until([&] { return p.set("time-pos", 12); }));
  ASSERT_TRUE(reaches(p, "time-pos", 12));
  key(p, "Right");
  EXPECT_TRUE(reaches(p, "time-pos", 22));
  key(p, "Left");
  key(p, "Left");
  EXPECT_TRUE(reaches(p, "time-pos", 2));

  // Volume steps of 5.
  key(p, "Up");
  EXPECT_TRUE(reaches(p, "volume", 105));
  key(p, "Down");
  key(p, "Down");
  EXPECT_TRUE(reaches(p, "volume", 95));

  // Loop switch: starts on.
  key(p, "L");
  EXPECT_TRUE(wait_until([&] { return loop_off(p.get("loop-file")); }));
  key(p, "L");
  EXPECT_TRUE(wait_until([&] { return p.get("loop-file") == "inf"; }));

  // Quarter turns, both ways.
  key(p, "r");
  EXPECT_TRUE(reaches(p, "video-rotate", 90));
  key(p, "R");
  key(p, "R");
  EXPECT_TRUE(reaches(p, "video-rotate", 270));

  // A and B points: set at the position, the shifted and Ctrl keys clear.
  ASSERT_TRUE(p.set("time-pos", 5));
  ASSERT_TRUE(reaches(p, "time-pos", 5));
  key(p, "a");
  EXPECT_TRUE(reaches(p, "ab-loop-a", 5));
  ASSERT_TRUE(p.set("time-pos", 3));
  ASSERT_TRUE(reaches(p, "time-pos", 3));
  key(p, "b");  // before A: accepted
  EXPECT_TRUE(reaches(p, "ab-loop-b", 3));
  key(p, "A");
  EXPECT_TRUE(wait_until([&] { return p.get("ab-loop-a") == "no"; }));
  key(p, "ctrl+b");
  EXPECT_TRUE(wait_until([&] { return p.get("ab-loop-b") == "no"; }));

  // Wheel zoom in steps of 20 %, pan only while zoomed in.
  xdotool({"mousemove", "--window", window_arg(p), "100", "100"});
  xdotool({"keydown", "ctrl", "click", "5", "keyup", "ctrl"});  // at 100 %: no pan
  xdotool({"click", "4"});
  xdotool({"click", "4"});
  EXPECT_TRUE(reaches(p, "video-zoom", std::log2(1.4)));
  EXPECT_TRUE(near(p.get("video-pan-y"), 0));
  const auto dim = p.get("osd-dimensions");
  const double vh = dim["h"].get<double>() - dim["mt"].get<double>() - dim["mb"].get<double>();
  const double limit = 0.4 / 2.8;  // (s - 1) / (2 s) at 140 %
  xdotool({"keydown", "ctrl", "click", "5", "keyup", "ctrl"});
  EXPECT_TRUE(reaches(p, "video-pan-y", std::min(80 / vh, limit)));
  for (int i = 0; i < 4; ++i) xdotool({"keydown", "ctrl", "click", "5", "keyup", "ctrl"});
  EXPECT_TRUE(reaches(p, "video-pan-y", limit));
  // Zooming back to 100 % brings the picture back to the centre.
  xdotool({"click", "5"});
  xdotool({"click", "5"});
  EXPECT_TRUE(reaches(p, "video-zoom", 0));
  EXPECT_TRUE(reaches(p, "video-pan-y", 0));

  // A new file starts with the view reset and the loop switch kept.
  key(p, "L");
  ASSERT_TRUE(wait_until([&] { return loop_off(p.get("loop-file")); }));
  key(p, "r");
  ASSERT_TRUE(reaches(p, "video-rotate", 0));
  key(p, "r");
  ASSERT_TRUE(reaches(p, "video-rotate", 90));
  ASSERT_TRUE(p.command({"loadfile", kFixtures + "/video_only.mkv", "replace"}));
  EXPECT_TRUE(reaches(p, "video-rotate", 0));
  EXPECT_TRUE(loop_off(p.get("loop-file")));

  key(p, "Escape");
  EXPECT_EQ(p.wait_exit(), 0) << p.stderr_text();
}

TEST(SoloPlayer, EscapeLeavesFullscreenFirstAndEnterStopsOnlyWhenAsked) {
  {
    SoloProcess p({.args = {kFixtures + "/video_audio.mp4"}});
    ASSERT_TRUE(p.connect_ipc());
    ASSERT_NE(p.window(), 0u);
    ASSERT_TRUE(p.set("fullscreen", true));
    ASSERT_TRUE(wait_until([&] { return p.get("fullscreen") == true; }));
    key(p, "Escape");
    EXPECT_TRUE(wait_until([&] { return p.get("fullscreen") == false; }));
    // ENTER and KP_ENTER are taken but do nothing with the setting off.
    key(p, "Return");
    key(p, "KP_Enter");
    EXPECT_EQ(p.get("mute"), false);
    EXPECT_EQ(p.get("fullscreen"), false);
    key(p, "Escape");
    EXPECT_EQ(p.wait_exit(), 0) << p.stderr_text();
  }
  for (const char* enter : {"Return", "KP_Enter"}) {
    SCOPED_TRACE(enter);
    SoloProcess p({.args = {"--emergency-stop", kFixtures + "/video_audio.mp4"}});
    ASSERT_TRUE(p.connect_ipc());
    ASSERT_NE(p.window(), 0u);
    key(p, enter);
    EXPECT_EQ(p.wait_exit(), 0) << p.stderr_text();
  }
}

TEST(SoloPlayer, BrokenMissingOrRelativeFilesLeaveItRunningWithABanner) {
  for (const std::string& path :
       {kFixtures + "/truncated.mp4", kFixtures + "/empty.mp4", std::string("/no/such/file.mp4"),
        std::string("relative/file.mp4"), std::string("")}) {
    SCOPED_TRACE(path);
    SoloProcess p({.args = {path}});
    ASSERT_TRUE(p.connect_ipc());
    ASSERT_NE(p.window(), 0u);
    EXPECT_TRUE(wait_until([&] { return p.banner_outline_pixels() > 200; }));
    EXPECT_TRUE(wait_until([&] { return p.get("idle-active") == true; }));
    xdotool({"windowclose", window_arg(p)});
    EXPECT_EQ(p.wait_exit(), 0) << p.stderr_text();
  }
}

// A file named as a video that is really a list of other media plays nothing
// it refers to: the loopback server its entries point at is never contacted.
TEST(SoloPlayer, PlaysOnlyTheLocalFileItWasGiven) {
  vexa::test_support::LoopbackListener server;
  ASSERT_NE(server.port(), 0);
  std::string folder_template = "/tmp/vexa-solo-refs-XXXXXX";
  const fs::path folder = mkdtemp(folder_template.data());
  const fs::path playlist = folder / "playlist.mp4";
  std::ofstream(playlist) << "#EXTM3U\n" << server.url("/playlist.mp4") << "\n";
  SoloProcess p({.args = {playlist.string()}});
  ASSERT_TRUE(p.connect_ipc());
  // Idle with the file in its list: it was tried (loading leaves idle at once).
  EXPECT_TRUE(
      wait_until([&] { return server.contacted() || (p.get("playlist-count") == 1 && p.get("idle-active") == true); }));
  EXPECT_FALSE(server.contacted());
  EXPECT_EQ(p.get("playlist/0/filename"), playlist.string());  // not replaced by its entries
  EXPECT_TRUE(p.command({"quit"}));
  EXPECT_EQ(p.wait_exit(), 0) << p.stderr_text();
  fs::remove_all(folder);
}

TEST(SoloPlayer, SoundOnlyAndLoadErrorBannersAppearAfterAFileHasPlayed) {
  SoloProcess p({});
  ASSERT_TRUE(p.connect_ipc());
  ASSERT_NE(p.window(), 0u);
  // Xvfb has no sound device, and without one libmpv ends a sound file at
  // once as a load error.
  ASSERT_TRUE(p.set("ao", "null"));
  ASSERT_TRUE(p.command({"loadfile", kFixtures + "/audio_only.mp3", "replace"}));
  ASSERT_TRUE(wait_until([&] { return p.get("duration").is_number(); }));
  expect_banner(p, "♪ SoundOnly", 64);
  ASSERT_TRUE(p.command({"loadfile", kFixtures + "/video_audio.mp4", "replace"}));
  ASSERT_TRUE(wait_until([&] { return p.get("duration").is_number() && p.get("vo-configured") == true; }));
  // Once a file has loaded only the load error can bring a banner back.
  ASSERT_TRUE(p.command({"loadfile", "/no/such/file.mp4", "replace"}));
  EXPECT_TRUE(wait_until([&] { return p.get("idle-active") == true; }));
  expect_banner(p, "読み込めませんでした", 40);
  key(p, "Escape");
  EXPECT_EQ(p.wait_exit(), 0) << p.stderr_text();
}

TEST(SoloPlayer, ScriptFileIsKeptWhenItMatchesAndRewrittenWhenNot) {
  const std::string embedded = read_file(VEXA_SOLO_SCRIPT_SOURCE);
  std::string templ = "/tmp/vexa-solo-rt-XXXXXX";
  const fs::path runtime = mkdtemp(templ.data());
  const fs::path script = runtime / "VexaPlayerQZV" / VEXA_SOLO_SCRIPT_NAME;
  auto run_and_quit = [&] {
    SoloProcess p({.runtime_dir = runtime});
    ASSERT_TRUE(p.connect_ipc());
    ASSERT_TRUE(p.command({"quit"}));
    EXPECT_EQ(p.wait_exit(), 0) << p.stderr_text();
  };
  run_and_quit();
  ASSERT_EQ(read_file(script), embedded);
  EXPECT_EQ(fs::status(script.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

  // Matching: left alone (its old time stays).
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(script, old_time);
  run_and_quit();
  EXPECT_EQ(fs::last_write_time(script), old_time);

  // One byte differs: written anew.
  std::string changed = embedded;
  changed[10] ^= 1;
  std::ofstream(script, std::ios::binary | std::ios::trunc) << changed;
  fs::last_write_time(script, old_time);
  run_and_quit();
  EXPECT_EQ(read_file(script), embedded);
  EXPECT_NE(fs::last_write_time(script), old_time);

  // Differs and cannot be replaced, in a folder that takes no new file:
  // exit 1 and one line (as an ordinary user, since root may write anything).
  std::ofstream(script, std::ios::binary | std::ios::trunc) << changed;
  fs::permissions(script, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(script.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  if (geteuid() == 0) {
    chown(script.parent_path().c_str(), 65534, 65534);
    chown(script.c_str(), 65534, 65534);
  }
  {
    SoloProcess p({.runtime_dir = runtime, .as_nobody = true});
    EXPECT_EQ(p.wait_exit(), 1);
    EXPECT_EQ(p.stderr_text(), "solo player failed: Permission denied (os error 13)\n");
  }
  EXPECT_EQ(read_file(script), changed);
  fs::permissions(script.parent_path(), fs::perms::owner_all);
  fs::remove_all(runtime);
}

// libmpv's own window drag would end the script's drag at the first motion
// (it releases every key) and ask a window manager to move the window.
TEST(SoloPlayer, CtrlDragPansInANormalWindowThatStaysPut) {
  SoloProcess p({.args = {VEXA_LONG_VIDEO}});
  ASSERT_TRUE(p.connect_ipc());
  ASSERT_NE(p.window(), 0u);
  ASSERT_TRUE(wait_until([&] { return p.get("duration").is_number(); }));
  ASSERT_TRUE(p.set("pause", true));
  ASSERT_EQ(p.get("fullscreen"), false);
  // Once the window has taken the video's shape, size and place, and the
  // wheel is the script's, zoom to 200 %.
  ASSERT_TRUE(wait_until([&] { return p.has_video_shape() && p.script_binds("WHEEL_UP"); }));
  const auto place = p.window_geometry();
  const std::string w = window_arg(p);
  xdotool({"mousemove", "--window", w, "40", "40"});
  for (int i = 0; i < 5; ++i) xdotool({"click", "4"});
  ASSERT_TRUE(reaches(p, "video-zoom", 1));
  const auto dim = p.get("osd-dimensions");
  const double vw = dim["w"].get<double>() - dim["ml"].get<double>() - dim["mr"].get<double>();
  auto pan_x = [&] { return p.get("video-pan-x").get<double>(); };

  xdotool({"keydown", "ctrl", "mousedown", "1"});
  // A hand moves some time after the press, by when the script has taken
  // it and turned libmpv's window drag off.
  ASSERT_TRUE(wait_until([&] { return p.get("window-dragging") == false; }));
  // The script takes the pointer's place when it gets the press: move on
  // 1 px at a time until the picture follows, then drag 100 px.
  int x = 40;
  ASSERT_TRUE(wait_until([&] {
    xdotool({"mousemove", "--window", w, std::to_string(++x), "40"});
    return pan_x() > 0;
  }));
  const double start = pan_x();
  xdotool({"mousemove", "--window", w, std::to_string(x + 100), "40"});
  EXPECT_TRUE(wait_until([&] { return std::abs(pan_x() - (start + 100 / vw)) < 2 / vw; }))
      << pan_x() << " after " << start << ", picture " << vw << " px wide";
  xdotool({"mouseup", "1", "keyup", "ctrl"});
  EXPECT_EQ(p.window_geometry(), place);
  EXPECT_EQ(p.window_move_requests(), 0);
  key(p, "Escape");
  EXPECT_EQ(p.wait_exit(), 0) << p.stderr_text();
}

// The help keeps its lines whatever the window's shape: it is drawn in a box
// of the shape it has in a 16:9 window, and ends above the controller.
TEST(SoloPlayer, HelpFitsWholeAboveTheControllerInAnyWindowShape) {
  struct Shape {
    const char* name;
    std::string file;
    bool turned;
  };
  const Shape shapes[] = {
      {"16:9", VEXA_STILL_VIDEO, false}, {"4:3", VEXA_STILL_4X3_VIDEO, false}, {"portrait", VEXA_STILL_VIDEO, true}};
  double wide_shape = 0;  // width over height of the help in the 16:9 window
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    // The longest help: with its line for the emergency stop.
    SoloProcess p({.args = {"--emergency-stop", shape.file}});
    ASSERT_TRUE(p.connect_ipc());
    ASSERT_NE(p.window(), 0u);
    ASSERT_TRUE(wait_until([&] { return p.has_video_shape(); }));
    ASSERT_TRUE(p.set("pause", true));
    if (shape.turned) {
      key(p, "r");
      ASSERT_TRUE(wait_until([&] {
        const auto g = p.window_geometry();
        const auto dim = p.get("osd-dimensions");
        return g[3] > g[2] && dim.is_object() && dim["w"] == g[2] && dim["h"] == g[3];
      }));
    }
    // The controller's top: the first row it draws in on the black picture.
    ASSERT_TRUE(p.command({"script-message", "osc-visibility", "always"}));
    const auto controller = settled_box(p, 0.5, 1);
    ASSERT_TRUE(controller);
    // Then nothing on the picture: no controller, and the first file's hint gone.
    ASSERT_TRUE(p.command({"script-message", "osc-visibility", "never"}));
    ASSERT_TRUE(wait_until([&] { return !p.drawn_box(); }));

    key(p, "F1");
    const auto help = settled_box(p);
    ASSERT_TRUE(help);
    const auto [left, top, right, bottom] = *help;
    EXPECT_LT(bottom, (*controller)[1]) << "the help runs under the controller";
    EXPECT_LT(right, p.window_geometry()[2]) << "the help is cut at the right";
    const double help_shape = static_cast<double>(right - left) / (bottom - top);
    if (wide_shape == 0) wide_shape = help_shape;
    EXPECT_NEAR(help_shape, wide_shape, 0.05 * wide_shape) << "the help's lines wrapped";
    ASSERT_TRUE(p.command({"quit"}));
    EXPECT_EQ(p.wait_exit(), 0) << p.stderr_text();
  }
}

TEST(SoloPlayer, SeekKeysShowTheSeekBar) {
  SoloProcess p({.args = {VEXA_STILL_VIDEO}});
  ASSERT_TRUE(p.connect_ipc());
  ASSERT_NE(p.window(), 0u);
  ASSERT_TRUE(wait_until([&] { return p.get("duration").is_number(); }));
  ASSERT_TRUE(p.set("pause", true));
  // The bar's white fill (osd-color) in the window's lower half, where
  // libmpv draws the bar; messages such as the first file's hint show at
  // the top, and the picture is black.
  auto bar_pixels = [&] { return p.pixels_near(0xFFFFFF, 24, 0.5, 1); };
  // The controller shows there for a moment when the window appears under
  // the pointer.
  ASSERT_TRUE(wait_until([&] { return bar_pixels() == 0; })) << bar_pixels();
  // The bar shows for 900 ms after a seek: press again if it was missed.
  bool shown = false;
  for (int press = 0; press < 3 && !shown; ++press) {
    key(p, "Right");
    for (int look = 0; look < 20 && !shown; ++look, usleep(50000)) shown = bar_pixels() > 400;
  }
  EXPECT_TRUE(shown);
  key(p, "Escape");
  EXPECT_EQ(p.wait_exit(), 0) << p.stderr_text();
}

// run_x.sh's screen is 1920 x 1080; libmpv resizes the idle window to the
// video's size, and again for a quarter turn.
TEST(SoloPlayer, WindowStaysCentredOnTheScreenAtTheVideosSize) {
  SoloProcess p({.args = {VEXA_STILL_VIDEO}});
  ASSERT_TRUE(p.connect_ipc());
  ASSERT_NE(p.window(), 0u);
  // Within half a pixel: an odd size has no whole-pixel centre.
  auto centred = [&](auto size_is) {
    const auto [x, y, width, height] = p.window_geometry();
    return size_is(width, height) && std::abs(2 * x + width - 1920) <= 1 && std::abs(2 * y + height - 1080) <= 1;
  };
  EXPECT_TRUE(wait_until([&] { return centred([](int w, int h) { return w == 640 && h == 360; }); }))
      << testing::PrintToString(p.window_geometry());
  key(p, "r");  // upright now, and taller than wide
  EXPECT_TRUE(wait_until([&] { return centred([](int w, int h) { return h > w; }); }))
      << testing::PrintToString(p.window_geometry());
  key(p, "Escape");
  EXPECT_EQ(p.wait_exit(), 0) << p.stderr_text();
}

// A Linux file name is bytes: one that is not UTF-8 still names the file.
TEST(SoloPlayer, FileNameThatIsNotUtf8Plays) {
  std::string templ = "/tmp/vexa-solo-name-XXXXXX";
  const fs::path dir = mkdtemp(templ.data());
  const fs::path file = dir / "clip\xff.mp4";
  fs::copy_file(kFixtures + "/video_audio.mp4", file);
  {
    SoloProcess p({.args = {file.string()}});
    ASSERT_TRUE(p.connect_ipc());
    ASSERT_NE(p.window(), 0u);
    EXPECT_TRUE(wait_until([&] { return p.get("duration").is_number(); }));
    // Where libmpv shows the name it reads the byte as Latin-1.
    EXPECT_TRUE(wait_until([&] { return p.window_title() == "clip\u00FF.mp4 - VexaPlayerQZV"; })) << p.window_title();
    key(p, "Escape");
    EXPECT_EQ(p.wait_exit(), 0) << p.stderr_text();
  }
  fs::remove_all(dir);
}

constexpr const char* kName = VEXA_SOLO_SCRIPT_NAME;

// A private folder of the user the player runs as.
void make_folder(const fs::path& path, uid_t player) {
  fs::create_directories(path);
  fs::permissions(path, fs::perms::owner_all);
  chown(path.c_str(), player, player);
}

void write_precious(const fs::path& path) { std::ofstream(path) << "precious"; }

// Where the control script is written, and that libmpv loads it from there:
// a runtime folder with ':' in its path, one the player cannot write, a
// per-user temp folder someone else made, and a hard link, a FIFO or a
// symbolic link at the script's path.
TEST(SoloPlayer, ScriptFolderAndFileCases) {
  const std::string embedded = read_file(VEXA_SOLO_SCRIPT_SOURCE);
  struct Layout {
    std::vector<std::string> env = {};  // beside XDG_RUNTIME_DIR = the case's folder
    fs::path script = {};               // where it must be loaded from; for a fresh folder, that folder's parent
    bool fresh = false;
    fs::path untouched = {};  // a file that must keep its text "precious"
  };
  struct Case {
    const char* name;
    Layout (*arrange)(const fs::path& root, uid_t player);
  };
  const Case cases[] = {
      {"':' in the runtime folder's path",
       [](const fs::path& root, uid_t player) {
         make_folder(root / "a:b", player);
         return Layout{{"XDG_RUNTIME_DIR=" + (root / "a:b").string()}, root / "a:b" / "VexaPlayerQZV" / kName};
       }},
      {"runtime folder not writable",
       [](const fs::path& root, uid_t player) {
         fs::create_directory(root / "ro");
         fs::permissions(root / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
         make_folder(root / "tmp", player);
         return Layout{{"XDG_RUNTIME_DIR=" + (root / "ro").string(), "TMPDIR=" + (root / "tmp").string()},
                       root / "tmp" / ("VexaPlayerQZV-" + std::to_string(player)) / kName};
       }},
      {"per-user temp folder made by someone else",
       [](const fs::path& root, uid_t player) {
         make_folder(root / "tmp", player);
         const fs::path taken = root / "tmp" / ("VexaPlayerQZV-" + std::to_string(player));
         fs::create_directory(taken);
         fs::permissions(taken, fs::perms::all);
         return Layout{{"XDG_RUNTIME_DIR", "TMPDIR=" + (root / "tmp").string()}, root / "tmp", true};
       }},
      {"hard link",
       [](const fs::path& root, uid_t player) {
         make_folder(root / "VexaPlayerQZV", player);
         write_precious(root / "victim");
         fs::create_hard_link(root / "victim", root / "VexaPlayerQZV" / kName);
         return Layout{{}, root / "VexaPlayerQZV" / kName, false, root / "victim"};
       }},
      {"FIFO",
       [](const fs::path& root, uid_t player) {
         make_folder(root / "VexaPlayerQZV", player);
         const fs::path fifo = root / "VexaPlayerQZV" / kName;
         mkfifo(fifo.c_str(), 0600);
         chown(fifo.c_str(), player, player);
         return Layout{{}, root / "VexaPlayerQZV" / kName};
       }},
      {"symbolic link",
       [](const fs::path& root, uid_t player) {
         make_folder(root / "VexaPlayerQZV", player);
         write_precious(root / "victim");
         fs::create_symlink(root / "victim", root / "VexaPlayerQZV" / kName);
         return Layout{{}, root / "VexaPlayerQZV" / kName, false, root / "victim"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string templ = "/tmp/vexa-solo-folder-XXXXXX";
    const fs::path root = mkdtemp(templ.data());
    solo_test::StartOptions options{.runtime_dir = root, .as_nobody = true};
    const Layout layout = c.arrange(root, solo_test::player_uid(options));
    options.env = layout.env;
    fs::path loaded;
    {
      SoloProcess p(options);
      ASSERT_TRUE(p.connect_ipc());
      EXPECT_TRUE(wait_until([&] { return p.script_binds("ENTER"); }));
      const auto scripts = p.get("scripts");
      ASSERT_TRUE(scripts.is_array() && scripts.size() == 1) << scripts;
      loaded = scripts[0].get<std::string>();
      ASSERT_TRUE(p.command({"quit"}));
      EXPECT_EQ(p.wait_exit(), 0) << p.stderr_text();
    }
    if (layout.fresh) {
      EXPECT_EQ(loaded.parent_path().parent_path(), layout.script);
      EXPECT_TRUE(loaded.parent_path().filename().string().starts_with(
          "VexaPlayerQZV-" + std::to_string(solo_test::player_uid(options)) + "-"))
          << loaded;
      EXPECT_FALSE(fs::exists(loaded.parent_path())) << "a fresh folder is removed at the end";
    } else {
      EXPECT_EQ(loaded, layout.script);
      struct stat st {};
      ASSERT_EQ(lstat(loaded.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_nlink, 1u);
      EXPECT_EQ(read_file(loaded), embedded);
    }
    if (!layout.untouched.empty()) {
      EXPECT_EQ(read_file(layout.untouched), "precious");
    }
    fs::remove_all(root);
  }
}

}  // namespace
