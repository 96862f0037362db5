// The real executable under X: the launcher it shows, and how start-up ends.
#include "app/run_app.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib defines macros such as None and Bool.
#include "wait_until.h"
#include "x_state.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <new>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

namespace {

using vexa::test_support::wait_until;

// Blocks until the child ends. A child killed by a signal gives -1, so a crash cannot pass for an
// expected exit status.
int wait_status(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Startup, LauncherIsTheOneWindowAndClosingItEndsWithStatusZero) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl(VEXA_EXECUTABLE, VEXA_EXECUTABLE, static_cast<char*>(nullptr));
    // Reached when execl fails. _exit skips the exit handlers copied from the test process, and
    // 127 differs from the 0 expected at the end.
    _exit(127);
  }
  vexa::test_support::XConnection x;
  ASSERT_TRUE(x.get());
  Display* d = x.get();
  Window launcher = 0;
  // The icon is set by the setup hook once the window exists.
  ASSERT_TRUE(wait_until([&] {
    auto windows = x.mapped_windows_of(pid);
    if (windows.size() != 1) return false;
    launcher = windows[0];
    auto icon = x.cardinals(launcher, "_NET_WM_ICON", XA_CARDINAL);
    // The property holds width, height, then one value per pixel, for each image in turn; two
    // values are needed before the size can be checked.
    return icon.size() >= 2 && icon[0] == 256;
  })) << "no launcher with the 256 px icon";

  auto icon = x.cardinals(launcher, "_NET_WM_ICON", XA_CARDINAL);
  EXPECT_EQ(icon[1], 256u);
  // 2 + 65536 = 65538 values; a second image would add its own size and pixels.
  EXPECT_EQ(icon.size(), 2u + 256u * 256u);  // only the 256 px image

  XTextProperty name;
  ASSERT_TRUE(XGetWMName(d, launcher, &name));
  EXPECT_STREQ(reinterpret_cast<char*>(name.value), "VexaPlayerQZV");
  XFree(name.value);

  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(d, launcher, &a));
  EXPECT_EQ(a.width, 520);
  EXPECT_EQ(a.height, 700);
  int x_pos = 0, y_pos = 0;
  Window child;
  // The window's own x and y are relative to its parent, which may be a window manager's frame, so
  // its corner is translated to root coordinates.
  XTranslateCoordinates(d, launcher, DefaultRootWindow(d), 0, 0, &x_pos, &y_pos, &child);
  const Screen* screen = DefaultScreenOfDisplay(d);
  // On a 1920 x 1080 screen the centred launcher lies at (700, 190).
  EXPECT_EQ(x_pos, (screen->width - 520) / 2);
  EXPECT_EQ(y_pos, (screen->height - 700) / 2);

  // Motif hints: flags has decorations, decorations 0.
  auto motif = x.cardinals(launcher, "_MOTIF_WM_HINTS", AnyPropertyType);
  // The order is flags, functions, decorations, so the third value must be present.
  ASSERT_GE(motif.size(), 3u);
  EXPECT_TRUE(motif[0] & 2);
  EXPECT_EQ(motif[2], 0u);

  XSizeHints hints;
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(d, launcher, &hints, &supplied));
  // Equal minimum and maximum sizes tell the window manager that the window cannot be resized.
  ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
  EXPECT_EQ(hints.min_width, 520);
  EXPECT_EQ(hints.max_width, 520);
  EXPECT_EQ(hints.min_height, 700);
  EXPECT_EQ(hints.max_height, 700);

  // Close it as a window manager's close button would.
  x.request_close(launcher);
  EXPECT_EQ(wait_status(pid), 0);
}

// Runs `body` in a child process; its exit status and what it wrote to the
// standard error stream.
std::pair<int, std::string> in_child(const std::function<void()>& body) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {-1, ""};
  const pid_t pid = fork();
  if (pid < 0) return {-1, ""};
  if (pid == 0) {
    dup2(pipe_fds[1], STDERR_FILENO);
    close(pipe_fds[0]);
    body();
    // A body that returns gives status 0, so the 101 the tests expect has to come from the code
    // under test ending the process.
    _exit(0);
  }
  // While the parent holds a write end open, the read loop would never see the end of the stream.
  close(pipe_fds[1]);
  std::string err;
  char buf[4096];
  // Read to the end before waiting: a child that filled the pipe would block in its write while
  // the parent waited for it to exit.
  for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  return {wait_status(pid), err};
}

TEST(Startup, FailingSetupHookEndsWithStatus101) {
  auto [status, err] = in_child([] {
    vexa::run_app_with_setup(
        [](vexa::platform::App&) -> std::expected<void, std::string> { return std::unexpected("hook refused"); });
  });
  EXPECT_EQ(status, 101);
  // A search, not an equality, so other lines on the error stream are allowed here.
  EXPECT_NE(err.find("Failed to setup app: hook refused"), std::string::npos) << err;
}

TEST(Startup, AnyFailureOfTheContextThreadWritesItsLineAndEndsWithStatus101) {
  // Starts with a line break because it is appended to the first line of each case.
  const std::string failed = "\ncreating the application context failed\n";
  const struct {
    std::function<void()> fail;
    std::string lines;
  } cases[] = {
      {[] { throw std::bad_alloc(); },
       "generated application context panicked during creation: out of memory" + failed},
      {[] { throw std::runtime_error("asset map broken"); },
       "generated application context panicked during creation: asset map broken" + failed},
      {[] { throw 7; }, "generated application context panicked during creation" + failed},
  };
  // The three cases cover an exception with a text of its own, bad_alloc with its fixed wording,
  // and a thrown int, which has no text to add.
  for (const auto& c : cases) {
    auto [status, err] = in_child([&] {
      (void)vexa::build_app_context_on_thread([&](vexa::config::AssetBundle) -> vexa::platform::AppContext {
        c.fail();
        // Not reached, as each `fail` throws; it gives the lambda a value to return.
        return {};
      });
    });
    EXPECT_EQ(status, 101) << c.lines;
    // Compared whole, so any extra output on the error stream fails the case.
    EXPECT_EQ(err, c.lines);
  }
}

}  // namespace
