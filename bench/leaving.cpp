// How quickly Esc takes every picture off the screen and ends the program,
// with 1, 8 and 16 tiles playing, beside the same program leaving with no
// tile (its bare exit).
//
// Each run is a process of its own (this program started again with
// --tiles N): the real application opens the overlay, makes N tiles of the
// fixture clip and reports the overlay's window; this side then focuses the
// overlay (movie mode), types Esc (xdotool, real X input) and times until
// every tile surface is unmapped (the X server's UnmapNotify events) and
// until the process has ended. Runs are interleaved and repeated.
// Run: VEXA_X_COMPOSITOR=1 tests/run_x.sh build/bench/bench_leaving [ROUNDS]
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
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
#include "platform/x11/child_surface.h"
#include "tile/tile_lifecycle.h"
#include "tile/tile_manager.h"
#include "tile/tile_status.h"
#include "wait_until.h"

#include "x_state.h"  // last: Xlib defines macros such as None and Bool

extern char** environ;

namespace {

using vexa::bench::median;

using vexa::platform::App;
using vexa::test_support::XConnection;
using Clock = std::chrono::steady_clock;

constexpr auto kLong = std::chrono::seconds(120);

// The program's side: the overlay with `tiles` tiles playing, then Esc.
void program(App app, int tiles) {
  std::optional<vexa::platform::Window> main = vexa::test_support::open_overlay(app, kLong);
  if (!main) return;
  auto manager = vexa::app_overlay(app)->tiles();
  if (!manager) return;
  const std::string clip = std::string(VEXA_FIXTURES_DIR) + "/video_audio.mp4";
  for (int i = 0; i < tiles; ++i) {
    auto created = vexa::test_support::on_main_thread([&] {
      return vexa::create_tile(*manager, "tile-" + std::to_string(i), clip, 20 + 380 * (i % 5), 20 + 260 * (i / 5), 360,
                               240);
    });
    if (!created) return;
  }
  // Every tile has moved on: they all play.
  vexa::test_support::wait_until(
      [&] {
        const auto all = vexa::sample_all_tiles(*manager);
        return all.size() == static_cast<std::size_t>(tiles) &&
               std::all_of(all.begin(), all.end(), [](const vexa::TileStatus& s) { return s.position > 0; });
      },
      kLong);
  std::printf("%lu\n", static_cast<unsigned long>(main->native_handle().value_or(0)));
  std::fflush(stdout);
}

struct Leaving {
  double unmapped = -1, ended = -1;  // ms from the key
};

Leaving measure(const char* self, int tiles) {
  Leaving l;
  XConnection x;
  if (!x.get()) return l;
  int out[2];
  if (pipe(out) != 0) return l;
  std::string count = std::to_string(tiles);
  char* argv[] = {const_cast<char*>(self), const_cast<char*>("--tiles"), count.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (!spawned) return l;
  std::string line;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const ::Window overlay = std::strtoul(line.c_str(), nullptr, 10);
  if (!overlay) {
    waitpid(pid, nullptr, 0);
    return l;
  }
  std::set<::Window> surfaces;
  for (::Window w : x.children_top_first(overlay))
    if (x.has_class(w, vexa::x11::child_surface_class)) surfaces.insert(w);
  XSelectInput(x.get(), overlay, SubstructureNotifyMask);
  XSetInputFocus(x.get(), overlay, RevertToParent, CurrentTime);
  XSync(x.get(), False);

  const auto key = Clock::now();
  auto since = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - key).count(); };
  if (std::system("xdotool key Escape") != 0) return l;
  std::set<::Window> unmapped;
  int status = 0;
  for (bool ended = false; !ended;) {
    while (XPending(x.get())) {
      XEvent e;
      XNextEvent(x.get(), &e);
      if (e.type == UnmapNotify && surfaces.contains(e.xunmap.window)) {
        unmapped.insert(e.xunmap.window);
        if (unmapped.size() == surfaces.size() && l.unmapped < 0) l.unmapped = since();
      }
    }
    if (waitpid(pid, &status, WNOHANG) == pid) {
      l.ended = since();
      ended = true;
    }
    pollfd fd{ConnectionNumber(x.get()), POLLIN, 0};
    poll(&fd, 1, 1);
    if (since() > 120000) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
  }
  if (surfaces.empty()) l.unmapped = 0;
  return l;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--tiles") {
    const int tiles = std::atoi(argv[2]);
    auto status = vexa::test_support::run_driven_app(
        {.invoke_handler = vexa::invoke_handler, .exit_status = std::nullopt}, [&](App app) { program(app, tiles); });
    std::fflush(nullptr);
    std::_Exit(status ? *status : 1);
  }
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  std::printf(
      "leaving with Esc, %d rounds; ms from the key until every tile surface is unmapped and until the\n"
      "process has ended; the bare exit is the program leaving with no tile\n",
      rounds);
  std::map<int, std::vector<double>> unmapped, ended;
  for (int round = 0; round < rounds; ++round) {
    for (int tiles : {0, 1, 8, 16}) {
      const Leaving l = measure(argv[0], tiles);
      std::printf("  round %d, %2d tiles: unmapped %7.1f  ended %7.1f\n", round + 1, tiles, l.unmapped, l.ended);
      std::fflush(stdout);
      unmapped[tiles].push_back(l.unmapped);
      ended[tiles].push_back(l.ended);
    }
  }
  const double bare = median(ended[0]);
  std::printf("summary (medians; bare exit %.1f ms)\n", bare);
  for (int tiles : {1, 8, 16})
    std::printf(
        "  %2d tiles: key-to-unmapped %7.1f ms (%.2f of the bare exit)  key-to-exit %7.1f ms (%.2f of the"
        " bare exit)\n",
        tiles, median(unmapped[tiles]), median(unmapped[tiles]) / bare, median(ended[tiles]),
        median(ended[tiles]) / bare);
  return 0;
}
