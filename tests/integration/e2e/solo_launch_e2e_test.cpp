// The solo player started from the launcher, in the real executable: a video
// file dragged from another program onto the launcher (or chosen in the solo
// button's file dialog) runs launch_solo, a second copy of the program
// appears as `vexaplayerqzv --solo <path>` with its libmpv window, and the
// launcher's process ends with status 0.
#include "drag_source.h"
#include "file_dialog.h"
#include "mpv_ipc.h"
#include "pointer.h"
#include "processes.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include "x_state.h"  // after GoogleTest: Xlib defines macros such as None and Bool

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vexa {
namespace {

namespace fs = std::filesystem;
using test_support::wait_until;
using test_support::XConnection;

constexpr auto kLong = test_support::kPatience;

// The command line of `pid`; empty once it has ended.
std::vector<std::string> command_line(pid_t pid) {
  auto process = test_support::read_process(pid);
  return process ? process->args : std::vector<std::string>{};
}

// A process whose second argument is --solo, started by `launcher` (or by
// this process, its parent once the launcher is gone). Other tests run
// their own solo players beside this one.
std::optional<pid_t> solo_process(pid_t launcher) {
  for (const auto& p : test_support::running_processes())
    if (p.pid != launcher && (p.parent == launcher || p.parent == getpid()) && p.args.size() >= 2 &&
        p.args[1] == "--solo")
      return p.pid;
  return std::nullopt;
}

// Whether `pid` has ended (and been reaped, since this process is its
// subreaper once the launcher is gone).
bool ended(pid_t pid) {
  waitpid(pid, nullptr, WNOHANG);
  return !fs::exists("/proc/" + std::to_string(pid));
}

// The program's launcher, started as a user starts it, with a fresh webview
// data folder (so the emergency-stop setting starts at its default, on) and
// a temporary folder of its own for the solo player's control script, apart
// from tests running beside this one; the solo player it starts answers on
// the IPC socket `folder`/ipc.sock.
class Launcher {
 public:
  explicit Launcher(const std::string& folder) {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("XDG_DATA_HOME", folder.c_str(), 1);
      setenv("XDG_CACHE_HOME", folder.c_str(), 1);
      setenv("TMPDIR", folder.c_str(), 1);
      setenv("VEXA_SOLO_IPC", (folder + "/ipc.sock").c_str(), 1);
      execl(VEXA_EXECUTABLE, VEXA_EXECUTABLE, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  pid_t pid() const { return pid_; }

  // Where its one window lies on the screen: x, y, width, height; none when
  // no window shows.
  std::optional<std::array<int, 4>> window_rect(const XConnection& x) const {
    ::Window found = 0;
    if (!wait_until(
            [&] {
              auto windows = x.mapped_windows_of(pid_);
              found = windows.size() == 1 ? windows[0] : 0;
              return found != 0;
            },
            kLong))
      return std::nullopt;
    const auto [left, top] = x.root_position(found);
    const XWindowAttributes a = x.attributes(found);
    return std::array<int, 4>{left, top, a.width, a.height};
  }

  // Drops `uri` from another program onto the launcher's window; the solo
  // player that it starts, or none.
  std::optional<pid_t> drop(const XConnection& x, const std::string& uri) const {
    const auto rect = window_rect(x);
    if (!rect) return std::nullopt;
    const auto [lx, ly, width, height] = *rect;
    // The page subscribes to drops once it has loaded, which cannot be seen
    // from outside: a drop that came too early starts nothing, so the user
    // drops again.
    std::optional<pid_t> solo;
    for (int attempt = 0; attempt < 3 && !solo; ++attempt) {
      if (!x.mapped_windows_of(pid_).empty()) {
        test_support::DragSource source(40, 40, {uri});
        if (!source.ready() || !source.drop_at(lx + width / 2, ly + height / 2)) return std::nullopt;
      }
      wait_until([&] { return (solo = solo_process(pid_)).has_value(); }, std::chrono::seconds(20));
    }
    return solo;
  }

  // Chooses `path` in the file dialog of the solo player button; the solo
  // player that it starts, or none.
  std::optional<pid_t> choose(const XConnection& x, const std::string& path) const {
    const auto rect = window_rect(x);
    if (!rect) return std::nullopt;
    const auto [lx, ly, width, height] = *rect;
    // The button is the right one of the two above the drop line, 145 px
    // above the window's bottom edge. The page takes presses once it has
    // loaded: a user whose click came too early clicks again.
    const std::string click = e2e::mousemove(lx + width * 3 / 4, ly + height - 145) + " sleep 0.2 click 1";
    if (!wait_until([&] { return e2e::xdotool(click) && x.mapped_window_named(e2e::kFileDialogTitle) != 0; }, kLong))
      return std::nullopt;
    if (!e2e::choose_in_file_dialog(x, path, e2e::Owner::another_process)) return std::nullopt;
    std::optional<pid_t> solo;
    wait_until([&] { return (solo = solo_process(pid_)).has_value(); }, kLong);
    return solo;
  }

  // The launcher's exit status once it has ended, or -1.
  int exit_status() const {
    int status = -1;
    if (waitpid(pid_, &status, 0) != pid_ || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

 private:
  pid_t pid_ = -1;
};

class SoloLaunchEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The solo player outlives the launcher that starts it: become its parent
    // then, so that it can be awaited and ended here.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    folder_ = "/tmp/vexa-e2e-solo-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder_.data()));
    // Windows of the other processes come and go while they are listed: a
    // question about one that has just gone is no failure of the program.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    ASSERT_TRUE(x_.get());
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string folder_;
  XConnection x_;
};

TEST_F(SoloLaunchEndToEnd, FileDroppedOnTheLauncherStartsTheSoloPlayerAndTheLauncherEnds) {
  const fs::path media = fs::canonical(fs::path(VEXA_FIXTURES_DIR) / "video_audio.mp4");
  const Launcher launcher(folder_);
  ASSERT_GT(launcher.pid(), 0);
  const auto solo = launcher.drop(x_, "file://" + media.string());
  ASSERT_TRUE(solo) << "no solo player started";

  // The second copy of this very program, in solo mode, for the dropped file
  // and with the launcher's emergency-stop setting.
  const fs::path executable = fs::canonical(VEXA_EXECUTABLE);
  EXPECT_EQ(command_line(*solo), (std::vector<std::string>{executable, "--solo", "--emergency-stop", media}));
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(*solo) + "/exe"), executable);
  EXPECT_EQ(launcher.exit_status(), 0);

  // Its libmpv window.
  EXPECT_TRUE(wait_until(
      [&] {
        for (::Window w : x_.mapped_windows_of(*solo))
          if (x_.has_class(w, "mpv")) return true;
        return false;
      },
      kLong))
      << "no mpv window of the solo player";

  kill(*solo, SIGTERM);
  EXPECT_TRUE(wait_until([&] { return ended(*solo); }, kLong));
}

// Whether the solo player answering on `socket` plays `media`: libmpv has
// opened a file of its size (its name does not pass libmpv's JSON) and the
// position moves on.
::testing::AssertionResult plays(const std::string& socket, const std::string& media) {
  test_support::MpvIpc ipc;
  if (!ipc.connect(socket)) return ::testing::AssertionFailure() << "no IPC socket";
  if (!wait_until([&] { return ipc.get("file-size") == fs::file_size(media); }, kLong))
    return ::testing::AssertionFailure() << "file-size " << ipc.get("file-size");
  if (!wait_until(
          [&] {
            const auto t = ipc.get("playback-time");
            return t.is_number() && t.get<double>() > 0.5;
          },
          kLong))
    return ::testing::AssertionFailure() << "playback-time " << ipc.get("playback-time");
  return ::testing::AssertionSuccess();
}

TEST_F(SoloLaunchEndToEnd, FileNamesThatAreNotUtf8ReachTheSoloPlayerAsTheirBytesAndPlay) {
  for (const std::string name : {"\xff\xfe.mp4", "caf\xe9.mp4"}) {
    const std::string media = folder_ + "/" + name;
    fs::copy_file(fs::path(VEXA_FIXTURES_DIR) / "video_audio.mp4", media);
    for (const bool dropped : {true, false}) {
      SCOPED_TRACE(test_support::file_uri(name) + (dropped ? " dropped" : " chosen in the dialog"));
      const Launcher launcher(folder_);
      ASSERT_GT(launcher.pid(), 0);
      const auto solo = dropped ? launcher.drop(x_, test_support::file_uri(media)) : launcher.choose(x_, media);
      ASSERT_TRUE(solo) << "no solo player started";
      const auto args = command_line(*solo);
      ASSERT_FALSE(args.empty());
      EXPECT_EQ(args.back(), media);
      EXPECT_EQ(launcher.exit_status(), 0);
      EXPECT_TRUE(plays(folder_ + "/ipc.sock", media));
      kill(*solo, SIGTERM);
      EXPECT_TRUE(wait_until([&] { return ended(*solo); }, kLong));
      fs::remove(folder_ + "/ipc.sock");
    }
  }
}

}  // namespace
}  // namespace vexa
