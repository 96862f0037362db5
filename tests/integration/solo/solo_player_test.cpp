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
using solo_test::eventually;
using solo_test::SoloProcess;
using solo_test::xdotool;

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
      {"Right", "RIGHT"}, {"Left", "LEFT"},   {"Up", "UP"},         {"Down", "DOWN"},
      {"Escape", "ESC"},  {"Return", "ENTER"}, {"KP_Enter", "KP_ENTER"}, {"ctrl+b", "Ctrl+b"}};
  const auto it = differing.find(name);
  return it == differing.end() ? name : it->second;
}

void key(SoloProcess& p, const std::string& name) {
  // libmpv shows the window before the control script has bound its keys.
  eventually([&] { return p.script_binds(mpv_key(name)); });
  xdotool({"windowfocus", "--sync", window_arg(p)});
  xdotool({"key", "--clearmodifiers", name});
}

bool near(const nlohmann::json& value, double want) {
  return value.is_number() && std::abs(value.get<double>() - want) < 0.02;
}

// IPC gives libmpv's "no" for loop-file as false.
bool loop_off(const nlohmann::json& value) { return value == false || value == "no"; }

// A key's effect shows in a property once libmpv has run the script.
bool reaches(SoloProcess& p, const std::string& property, double want) {
  return eventually([&] { return near(p.get(property), want); });
}

TEST(SoloPlayer, WithoutFileOpensIdleTitledWithIconAndDropBanner) {
  SoloProcess p({});
  ASSERT_TRUE(p.connect_ipc());
  ASSERT_NE(p.window(), 0u) << "libmpv's window did not appear";
  EXPECT_EQ(p.get("idle-active"), true);
  EXPECT_EQ(p.get("current-vo"), "gpu");
  EXPECT_TRUE(eventually([&] { return p.window_title() == "VexaPlayerQZV"; })) << p.window_title();
  EXPECT_TRUE(eventually([&] { return p.window_icon_size().has_value(); }));
  EXPECT_EQ(p.window_icon_size(), (std::pair<unsigned long, unsigned long>{256, 256}));
  EXPECT_TRUE(eventually([&] { return p.banner_outline_pixels() > 200; }));
  EXPECT_EQ(p.get("loop-file"), "inf");
  EXPECT_EQ(p.get("osd-duration"), 900);

  // Closing the window ends the player normally.
  xdotool({"windowclose", window_arg(p)});
  EXPECT_EQ(p.wait_exit(), 0);
}

TEST(SoloPlayer, PlaysFileTitledWithItsMediaTitleAndKeysActAsTheTiles) {
  SoloProcess p({.args = {VEXA_LONG_VIDEO}});
  ASSERT_TRUE(p.connect_ipc());
  ASSERT_NE(p.window(), 0u);
  ASSERT_TRUE(eventually([&] { return p.get("duration").is_number(); }));
  EXPECT_TRUE(eventually([&] { return p.window_title() == "long_30s.mp4 - VexaPlayerQZV"; }))
      << p.window_title();
  ASSERT_TRUE(p.set("pause", true));

  // 10 s seeks from 12 s.
  ASSERT_TRUE(p.set("time-pos", 12));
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
  EXPECT_TRUE(eventually([&] { return loop_off(p.get("loop-file")); }));
  key(p, "L");
  EXPECT_TRUE(eventually([&] { return p.get("loop-file") == "inf"; }));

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
  EXPECT_TRUE(eventually([&] { return p.get("ab-loop-a") == "no"; }));
  key(p, "ctrl+b");
  EXPECT_TRUE(eventually([&] { return p.get("ab-loop-b") == "no"; }));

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
  ASSERT_TRUE(eventually([&] { return loop_off(p.get("loop-file")); }));
  key(p, "r");
  ASSERT_TRUE(reaches(p, "video-rotate", 0));
  key(p, "r");
  ASSERT_TRUE(reaches(p, "video-rotate", 90));
  ASSERT_TRUE(p.command({"loadfile", kFixtures + "/video_only.mkv", "replace"}));
  EXPECT_TRUE(reaches(p, "video-rotate", 0));
  EXPECT_TRUE(loop_off(p.get("loop-file")));

  key(p, "Escape");
  EXPECT_EQ(p.wait_exit(), 0);
}

TEST(SoloPlayer, EscapeLeavesFullscreenFirstAndEnterStopsOnlyWhenAsked) {
  {
    SoloProcess p({.args = {kFixtures + "/video_audio.mp4"}});
    ASSERT_TRUE(p.connect_ipc());
    ASSERT_NE(p.window(), 0u);
    ASSERT_TRUE(p.set("fullscreen", true));
    ASSERT_TRUE(eventually([&] { return p.get("fullscreen") == true; }));
    key(p, "Escape");
    EXPECT_TRUE(eventually([&] { return p.get("fullscreen") == false; }));
    // ENTER and KP_ENTER are taken but do nothing with the setting off.
    key(p, "Return");
    key(p, "KP_Enter");
    EXPECT_EQ(p.get("mute"), false);
    EXPECT_EQ(p.get("fullscreen"), false);
    key(p, "Escape");
    EXPECT_EQ(p.wait_exit(), 0);
  }
  for (const char* enter : {"Return", "KP_Enter"}) {
    SCOPED_TRACE(enter);
    SoloProcess p({.args = {"--emergency-stop", kFixtures + "/video_audio.mp4"}});
    ASSERT_TRUE(p.connect_ipc());
    ASSERT_NE(p.window(), 0u);
    key(p, enter);
    EXPECT_EQ(p.wait_exit(), 0);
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
    EXPECT_TRUE(eventually([&] { return p.banner_outline_pixels() > 200; }));
    EXPECT_TRUE(eventually([&] { return p.get("idle-active") == true; }));
    xdotool({"windowclose", window_arg(p)});
    EXPECT_EQ(p.wait_exit(), 0);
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
  EXPECT_TRUE(eventually(
      [&] { return server.contacted() || (p.get("playlist-count") == 1 && p.get("idle-active") == true); }));
  EXPECT_FALSE(server.contacted());
  EXPECT_EQ(p.get("playlist/0/filename"), playlist.string());  // not replaced by its entries
  EXPECT_TRUE(p.command({"quit"}));
  EXPECT_EQ(p.wait_exit(), 0);
  fs::remove_all(folder);
}

TEST(SoloPlayer, SoundOnlyAndLoadErrorBannersAppearAfterAFileHasPlayed) {
  SoloProcess p({.args = {kFixtures + "/audio_only.mp3"}});
  ASSERT_TRUE(p.connect_ipc());
  ASSERT_NE(p.window(), 0u);
  EXPECT_TRUE(eventually([&] { return p.banner_outline_pixels() > 200; }));  // ♪ SoundOnly
  ASSERT_TRUE(p.command({"loadfile", kFixtures + "/video_audio.mp4", "replace"}));
  ASSERT_TRUE(eventually([&] { return p.get("duration").is_number() && p.get("vo-configured") == true; }));
  // Once a file has loaded only the load error can bring a banner back.
  ASSERT_TRUE(p.command({"loadfile", "/no/such/file.mp4", "replace"}));
  EXPECT_TRUE(eventually([&] { return p.get("idle-active") == true; }));
  EXPECT_TRUE(eventually([&] { return p.banner_outline_pixels() > 200; }));  // 読み込めませんでした
  key(p, "Escape");
  EXPECT_EQ(p.wait_exit(), 0);
}

TEST(SoloPlayer, ScriptFileIsKeptWhenItMatchesAndRewrittenWhenNot) {
  const std::string embedded = read_file(VEXA_SOLO_SCRIPT_SOURCE);
  std::string templ = "/tmp/vexa-solo-rt-XXXXXX";
  const fs::path runtime = mkdtemp(templ.data());
  const fs::path script = runtime / "VexaPlayerQZV" / "solo-0.51.0.lua";
  auto run_and_quit = [&] {
    SoloProcess p({.runtime_dir = runtime});
    ASSERT_TRUE(p.connect_ipc());
    ASSERT_TRUE(p.command({"quit"}));
    EXPECT_EQ(p.wait_exit(), 0);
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

  // Differs and cannot be written: exit 1 and one line (as an ordinary
  // user, since root may write anything).
  std::ofstream(script, std::ios::binary | std::ios::trunc) << changed;
  fs::permissions(script, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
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
  fs::remove_all(runtime);
}

}  // namespace
