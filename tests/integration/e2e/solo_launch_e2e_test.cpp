// The solo player started from the launcher, in the real executable: a video
// file dragged from another program onto the launcher runs launch_solo, a
// second copy of the program appears as `vexaplayerqzv --solo <path>` with its
// libmpv window, and the launcher's process ends with status 0.
#include "pointer.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include "x_state.h"  // after GoogleTest: Xlib defines macros such as None and Bool

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace vexa {
namespace {

namespace fs = std::filesystem;
using test_support::wait_until;
using test_support::XConnection;

constexpr auto kLong = std::chrono::seconds(60);

std::vector<std::string> command_line(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  const std::string raw{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::string> args;
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t end = raw.find('\0', at);
    args.push_back(raw.substr(at, end - at));
    at = end == std::string::npos ? raw.size() : end + 1;
  }
  return args;
}

pid_t parent_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), {}};
  // After "(name)": the state, then the parent's id.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  char state = 0;
  int parent = -1;
  return std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 ? parent : -1;
}

// A process whose second argument is --solo, started by `launcher` (or by
// this process, its parent once the launcher is gone). Other tests run
// their own solo players beside this one.
std::optional<pid_t> solo_process(pid_t launcher) {
  for (const auto &entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    const auto args = command_line(pid);
    const pid_t parent = parent_of(pid);
    if (pid != launcher && (parent == launcher || parent == getpid()) && args.size() >= 2 && args[1] == "--solo")
      return pid;
  }
  return std::nullopt;
}

// Whether `pid` has ended (and been reaped, since this process is its
// subreaper once the launcher is gone).
bool ended(pid_t pid) {
  waitpid(pid, nullptr, WNOHANG);
  return !fs::exists("/proc/" + std::to_string(pid));
}

TEST(SoloLaunchEndToEnd, FileDroppedOnTheLauncherStartsTheSoloPlayerAndTheLauncherEnds) {
  // The solo player outlives the launcher that starts it: become its parent
  // then, so that it can be awaited and ended here.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  // A fresh webview data folder, so the launcher's emergency-stop setting
  // starts at its default (on), and a temporary folder of its own for the
  // solo player's control script, apart from tests running beside this one.
  char folder[] = "/tmp/vexa-e2e-solo-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  const fs::path media = fs::canonical(fs::path(VEXA_FIXTURES_DIR) / "video_audio.mp4");

  const pid_t launcher = fork();
  ASSERT_GE(launcher, 0);
  if (launcher == 0) {
    setenv("XDG_DATA_HOME", folder, 1);
    setenv("XDG_CACHE_HOME", folder, 1);
    setenv("TMPDIR", folder, 1);
    execl(VEXA_EXECUTABLE, VEXA_EXECUTABLE, static_cast<char *>(nullptr));
    _exit(127);
  }
  // Windows of the other processes come and go while they are listed: a
  // question about one that has just gone is no failure of the program.
  XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  XConnection x;
  ASSERT_TRUE(x.get());
  ::Window window = 0;
  ASSERT_TRUE(wait_until([&] {
    auto windows = x.mapped_windows_of(launcher);
    window = windows.size() == 1 ? windows[0] : 0;
    return window != 0;
  }, kLong)) << "no launcher window";
  const auto [lx, ly] = x.root_position(window);
  const XWindowAttributes a = x.attributes(window);

  // The page subscribes to drops once it has loaded, which cannot be seen from
  // outside: a drop that came too early starts nothing, so the user drops again.
  std::optional<pid_t> solo;
  for (int attempt = 0; attempt < 3 && !solo; ++attempt) {
    if (!x.mapped_windows_of(launcher).empty()) {
      e2e::DragSource source(40, 40, {"file://" + media.string()});
      ASSERT_TRUE(source.ready());
      ASSERT_TRUE(source.drop_at(lx + a.width / 2, ly + a.height / 2));
    }
    wait_until([&] { return (solo = solo_process(launcher)).has_value(); }, std::chrono::seconds(20));
  }
  ASSERT_TRUE(solo) << "no solo player started";

  // The second copy of this very program, in solo mode, for the dropped file
  // and with the launcher's emergency-stop setting.
  const fs::path executable = fs::canonical(VEXA_EXECUTABLE);
  EXPECT_EQ(command_line(*solo), (std::vector<std::string>{executable, "--solo", "--emergency-stop", media}));
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(*solo) + "/exe"), executable);

  int status = -1;
  ASSERT_EQ(waitpid(launcher, &status, 0), launcher);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // Its libmpv window.
  EXPECT_TRUE(wait_until([&] {
    for (::Window w : x.mapped_windows_of(*solo))
      if (x.has_class(w, "mpv")) return true;
    return false;
  }, kLong)) << "no mpv window of the solo player";

  kill(*solo, SIGTERM);
  EXPECT_TRUE(wait_until([&] { return ended(*solo); }, kLong));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vexa
