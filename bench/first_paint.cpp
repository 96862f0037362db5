// The launcher's time to first paint against a bare WebKitGTK window.
//
// Starts the program (its launcher) and bench_bare_webview (a static page in
// a window of the launcher's size) in turns, several times each, and times
// from the start of the process to its window being mapped and to its page
// being on screen (the window's pixels showing more than a blank fill).
// Run: VEXA_X_COMPOSITOR=1 tests/run_x.sh build/bench/bench_first_paint [ROUNDS]
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "x_state.h"  // last: Xlib defines macros such as None and Bool

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using vexa::test_support::XConnection;

struct Times {
  double mapped = -1, painted = -1;  // seconds from the start
};

// More colours than a blank fill and its edge: text or pictures are there.
bool shows_content(const XConnection& x, ::Window window) {
  const XWindowAttributes a = x.attributes(window);
  if (a.map_state != IsViewable || a.width < 2 || a.height < 2) return false;
  const auto pixels = x.grab(window, 0, 0, a.width, a.height);
  std::set<unsigned long> colours(pixels.values.begin(), pixels.values.end());
  return colours.size() > 16;
}

// Polls every 5 ms (finer than the tests' wait) for at most a minute.
bool poll(const std::function<bool()>& ready) {
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

Times start_and_time(const XConnection& x, const char* program) {
  char* argv[] = {const_cast<char*>(program), nullptr};
  const auto start = Clock::now();
  pid_t pid = 0;
  Times t;
  if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return t;
  auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  ::Window window = 0;
  poll([&] {
    for (::Window w : x.mapped_windows_of(pid)) window = w;
    return window != 0;
  });
  t.mapped = since();
  if (window && poll([&] { return shows_content(x, window); })) t.painted = since();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  // Its web processes end with it; give the server a moment to settle.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  return t;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  XConnection x;
  if (!x.get()) return 1;
  std::vector<double> program_paint, program_map, bare_paint, bare_map;
  std::printf("first paint, %d rounds, seconds from the process's start (mapped / painted)\n", rounds);
  for (int i = 0; i < rounds; ++i) {
    const Times p = start_and_time(x, VEXA_PROGRAM);
    const Times b = start_and_time(x, VEXA_BARE_WEBVIEW);
    std::printf("  round %d  launcher %.2f / %.2f   bare webview %.2f / %.2f\n", i + 1, p.mapped, p.painted, b.mapped,
                b.painted);
    std::fflush(stdout);
    program_map.push_back(p.mapped);
    program_paint.push_back(p.painted);
    bare_map.push_back(b.mapped);
    bare_paint.push_back(b.painted);
  }
  std::printf("medians  launcher %.2f / %.2f   bare webview %.2f / %.2f\n", median(program_map), median(program_paint),
              median(bare_map), median(bare_paint));
  std::printf("ratio of first paints %.2f (goal <= 1.3); launcher mapped %.2f s before its page painted\n",
              median(program_paint) / median(bare_paint), median(program_paint) - median(program_map));
  return 0;
}
