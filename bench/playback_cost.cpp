// What the program costs while videos play, against libmpv alone.
//
// In one run, for N = 1, 4 and 8 tiles (a 5 minute 1280x720 30 fps H.264 clip each,
// dropped onto the overlay, so the page holds and draws the tiles), the CPU of
// the program's whole process tree plus the X server, then the same for N
// bench_mpv_peer players (the tiles' libmpv options, plain windows of the
// surfaces' size and place), each with a per-thread breakdown, libmpv's frame
// drops on both sides and how much of the page's window WebKit repainted.
// Rounds are interleaved (program, peers, program, peers ...) and repeated.
// Run: VEXA_X_COMPOSITOR=1 tests/run_x.sh build/bench/bench_playback_cost [ROUNDS [SECONDS [TILES]]]
// (TILES: the tile counts to measure, comma-separated; 1,4,8 unless given)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app_harness.h"
#include "ipc/app_overlay.h"
#include "median.h"
#include "ipc/dispatcher.h"
#include "page_script.h"
#include "platform/x11/child_surface.h"
#include "process_cpu.h"
#include "tile/tile_manager.h"
#include "wait_until.h"

// Last: Xlib defines macros such as None and Bool.
#include <X11/extensions/Xdamage.h>

#include "x_state.h"

extern char** environ;

namespace {

using vexa::bench::median;

using nlohmann::json;
using vexa::bench::ThreadTime;
using vexa::platform::App;
using vexa::platform::Window;
using Clock = std::chrono::steady_clock;

constexpr auto kLong = std::chrono::seconds(90);
constexpr double kWarmUp = 3;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// What one side of one round measured.
struct Reading {
  std::map<std::string, double> cpu;  // percent of a core by group
  std::vector<long long> drops;       // frame-drop-count per player
  std::vector<long long> decoder_drops;
  double page_updates = 0, page_full = 0, page_mpx = 0;  // per second
  json page_changes;                                     // changes of the page's DOM per second, by element and kind
  double counted() const {
    double sum = 0;
    for (const auto& [group, percent] : cpu)
      if (group.rfind("(", 0) != 0) sum += percent;
    return sum;
  }
};

bool is_libmpv_thread(const std::string& name) {
  // libmpv's own threads, and the software OpenGL threads its vo=gpu uses.
  for (const char* prefix : {"mpv", "vo", "ao", "demux", "dec", "llvmpipe", "lavc", "av:", "stream", "cache"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

std::string program_group(const ThreadTime& t, pid_t self) {
  if (t.process == "Xvfb") return "X server";
  if (t.process == "xcompmgr") return "(compositing manager, not counted)";
  if (t.pid != self) return t.process == "WebKitWebProces" ? "web process" : "other WebKit processes";
  if (t.thread == "vexa-compositor") return "overlay compositor";
  if (is_libmpv_thread(t.thread)) return "libmpv";
  return "main process, other threads";
}

std::string peer_group(const ThreadTime& t) {
  if (t.process == "Xvfb") return "X server";
  if (t.process == "xcompmgr") return "(compositing manager, not counted)";
  return "libmpv";
}

std::vector<pid_t> x_processes() {
  auto out = vexa::bench::siblings_named("Xvfb");
  for (pid_t p : vexa::bench::siblings_named("xcompmgr")) out.push_back(p);
  return out;
}

// Counts WebKit's paints into the page's native window (another client's
// view: the Damage extension, one rectangle per paint).
class PaintCounter {
 public:
  PaintCounter(Display* dpy, ::Window page) : dpy_(dpy), page_(page) {
    int error_base = 0;
    XDamageQueryExtension(dpy_, &event_base_, &error_base);
    XWindowAttributes a;
    XGetWindowAttributes(dpy_, page_, &a);
    area_ = static_cast<double>(a.width) * a.height;
    damage_ = XDamageCreate(dpy_, page_, XDamageReportRawRectangles);
    XSync(dpy_, False);
  }
  ~PaintCounter() {
    XDamageDestroy(dpy_, damage_);
    XSync(dpy_, False);
    drain();
  }
  void drain() {
    while (XPending(dpy_)) {
      XEvent e;
      XNextEvent(dpy_, &e);
      if (e.type != event_base_ + XDamageNotify) continue;
      const auto& d = reinterpret_cast<XDamageNotifyEvent&>(e);
      const double a = static_cast<double>(d.area.width) * d.area.height;
      ++rects;
      pixels += a;
      if (a >= 0.9 * area_) ++full;
    }
  }
  void reset() {
    XSync(dpy_, False);
    drain();
    rects = full = 0;
    pixels = 0;
  }
  long rects = 0, full = 0;
  double pixels = 0;

 private:
  Display* dpy_;
  ::Window page_;
  int event_base_ = 0;
  double area_ = 1;
  Damage damage_ = 0;
};

// Samples `pids` (re-read at the end, for processes that came later) over
// `seconds`, draining the paint counter meanwhile.
std::pair<std::map<pid_t, ThreadTime>, std::map<pid_t, ThreadTime>> sample(
    const std::function<std::vector<pid_t>()>& pids, double seconds, PaintCounter* paints) {
  if (paints) paints->reset();
  auto before = vexa::bench::thread_times(pids());
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (paints) paints->drain();
  }
  auto after = vexa::bench::thread_times(pids());
  if (paints) paints->drain();
  return {before, after};
}

const std::string kClip = VEXA_BENCH_CLIP;

// What the page changes in its DOM over `seconds`, per second: by element
// (tag and classes) and kind (attribute, text, children, an input's value),
// and how many frames had changes.
json page_changes(Window page, double seconds) {
  vexa::test_support::page_script(page, R"(
    const counts = {};
    const name = (n) => {
      const e = n.nodeType === 1 ? n : n.parentElement;
      return e ? e.tagName.toLowerCase() + [...e.classList].map((c) => '.' + c).join('') : '?';
    };
    // Changes made before the same frame count once under 'frames'.
    let framePending = false;
    const count = (k) => {
      counts[k] = (counts[k] ?? 0) + 1;
      if (framePending) return;
      framePending = true;
      counts.frames = (counts.frames ?? 0) + 1;
      requestAnimationFrame(() => { framePending = false; });
    };
    const observer = new MutationObserver((list) => {
      for (const m of list) count(name(m.target) + ' ' + (m.type === 'attributes' ? '@' + m.attributeName : m.type));
    });
    observer.observe(document, { subtree: true, attributes: true, characterData: true, childList: true });
    const value = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value');
    Object.defineProperty(HTMLInputElement.prototype, 'value', { configurable: true, get: value.get, set(v) {
      if (String(v) !== value.get.call(this)) count(name(this) + ' value');
      value.set.call(this, v);
    } });
    window.__benchChanges = () => {
      observer.disconnect();
      Object.defineProperty(HTMLInputElement.prototype, 'value', value);
      return counts;
    };
    return null;)");
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  json counts = vexa::test_support::page_script(page, "return window.__benchChanges();");
  for (auto& [key, n] : counts.items()) n = n.get<double>() / seconds;
  return counts;
}

// Where the page puts a new tile for a drop centred at (cx, cy) on a
// 1920 x 1080 screen: 30 % of the width; centres on a 3 x 3 grid keep 8 apart.
std::pair<int, int> drop_point(int i) { return {320 + 640 * (i % 3), 180 + 360 * (i / 3)}; }

Reading program_side(App app, Window page, vexa::TileManager& manager, Display* dpy, ::Window page_window, int n,
                     double seconds, std::vector<Rect>& surfaces) {
  Reading r;
  for (int i = 0; i < n; ++i) {
    auto [x, y] = drop_point(i);
    vexa::app_overlay(app)->events().file_drop(vexa::FileDrop{{kClip}, static_cast<double>(x), static_cast<double>(y)});
    // One drop after the other, as a user makes them.
    if (!vexa::test_support::wait_until(
            [&] { return manager.tile_map.lock()->size() == static_cast<std::size_t>(i + 1); }, kLong))
      std::fprintf(stderr, "bench: tile %d did not come: %s\n", i + 1,
                   vexa::test_support::page_script(page, "return document.body.innerText;").dump().c_str());
  }
  vexa::test_support::wait_until(
      [&] {
        return vexa::test_support::page_script(page, "return document.querySelectorAll('.video-tile').length;") == n;
      },
      kLong);
  std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUp));
  surfaces.clear();
  {
    auto tiles = manager.tile_map.lock();
    for (auto& [id, tile] : *tiles) {
      XWindowAttributes a;
      XGetWindowAttributes(dpy, static_cast<::Window>(tile->surface.id()), &a);
      surfaces.push_back({a.x, a.y, a.width, a.height});
    }
  }
  PaintCounter paints(dpy, page_window);
  const pid_t self = getpid();
  auto [before, after] = sample(
      [&] {
        auto pids = vexa::bench::process_tree(self);
        for (pid_t p : x_processes()) pids.push_back(p);
        return pids;
      },
      seconds, &paints);
  r.cpu =
      vexa::bench::cpu_by_group(before, after, seconds, [&](const ThreadTime& t) { return program_group(t, self); });
  r.page_updates = paints.rects / seconds;
  r.page_full = paints.full / seconds;
  r.page_mpx = paints.pixels / seconds / 1e6;
  {
    auto tiles = manager.tile_map.lock();
    for (auto& [id, tile] : *tiles) {
      r.drops.push_back(vexa::mpv_get_int64(tile->mpv, "frame-drop-count").value_or(-1));
      r.decoder_drops.push_back(vexa::mpv_get_int64(tile->mpv, "decoder-frame-drop-count").value_or(-1));
    }
  }
  r.page_changes = page_changes(page, 3);
  // Closed with their own buttons, one after the other, as a user does.
  vexa::test_support::wait_until(
      [&] {
        const json left = vexa::test_support::page_script(page, R"(
      const close = document.querySelector('.video-tile .tile-close');
      if (close) close.click();
      return document.querySelectorAll('.video-tile').length;)");
        return left == 0 && manager.tile_map.lock()->empty();
      },
      kLong);
  return r;
}

Reading peer_side(const std::vector<Rect>& surfaces, double seconds) {
  struct Peer {
    pid_t pid;
    int out;
  };
  std::vector<Peer> peers;
  const std::string run_for = std::to_string(kWarmUp + seconds + 1);
  for (std::size_t i = 0; i < surfaces.size(); ++i) {
    const Rect& s = surfaces[i];
    std::vector<std::string> args{VEXA_BENCH_PEER,
                                  std::to_string(s.x),
                                  std::to_string(s.y),
                                  std::to_string(s.width),
                                  std::to_string(s.height),
                                  kClip,
                                  run_for};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) continue;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) peers.push_back({pid, pipe_fds[0]});
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUp));
  auto [before, after] = sample(
      [&] {
        std::vector<pid_t> pids = x_processes();
        for (const Peer& p : peers) pids.push_back(p.pid);
        return pids;
      },
      seconds, nullptr);
  Reading r;
  r.cpu = vexa::bench::cpu_by_group(before, after, seconds, peer_group);
  for (const Peer& p : peers) {
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(p.out, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(got));
    close(p.out);
    waitpid(p.pid, nullptr, 0);
    long long frame = -1, decoder = -1;
    std::sscanf(text.c_str(), "drops %lld %lld", &frame, &decoder);
    r.drops.push_back(frame);
    r.decoder_drops.push_back(decoder);
  }
  return r;
}

std::string list(const std::vector<long long>& v) {
  std::string out;
  for (long long x : v) out += (out.empty() ? "" : ",") + std::to_string(x);
  return out;
}

void print(const char* side, const Reading& r) {
  std::printf("    %-7s total %6.1f %%  [", side, r.counted());
  bool first = true;
  for (const auto& [group, percent] : r.cpu) {
    std::printf("%s%s %.1f", first ? "" : ", ", group.c_str(), percent);
    first = false;
  }
  std::printf("]  drops frame %s decoder %s\n", list(r.drops).c_str(), list(r.decoder_drops).c_str());
}

void run(App app, int rounds, double seconds, const std::vector<int>& counts) {
  vexa::test_support::XConnection x;
  if (!x.get()) return;
  std::optional<Window> main = vexa::test_support::open_overlay(app, kLong);
  if (!main) return;
  auto manager = vexa::app_overlay(app)->tiles();
  if (!manager) return;
  const ::Window overlay = static_cast<::Window>(main->native_handle().value_or(0));
  // The page's native window: the overlay's child that is no tile surface.
  ::Window page_window = 0;
  for (::Window w : x.children_top_first(overlay))
    if (!x.has_class(w, vexa::x11::child_surface_class) && x.attributes(w).c_class == InputOutput) page_window = w;
  if (!page_window) return;
  std::this_thread::sleep_for(std::chrono::seconds(2));

  std::printf("playback cost, %d rounds of %.0f s per side, CPU in %% of one core\n", rounds, seconds);
  std::printf("(program: its process tree + X server; peers: bench_mpv_peer players + X server)\n");
  std::map<int, std::vector<double>> ratios, web;
  for (int round = 0; round < rounds; ++round) {
    for (int n : counts) {
      std::vector<Rect> surfaces;
      const Reading program = program_side(app, *main, *manager, x.get(), page_window, n, seconds, surfaces);
      const Reading peers = peer_side(surfaces, seconds);
      std::printf("  round %d, %d tile%s\n", round + 1, n, n == 1 ? "" : "s");
      print("program", program);
      print("peers", peers);
      std::printf("    page window: %.1f paints/s, %.1f of them whole-window, %.2f Mpx/s;  ratio %.2f\n",
                  program.page_updates, program.page_full, program.page_mpx, program.counted() / peers.counted());
      std::fflush(stdout);
      std::printf("    page DOM changes/s: %s\n", program.page_changes.dump().c_str());
      ratios[n].push_back(program.counted() / peers.counted());
      web[n].push_back(program.cpu.contains("web process") ? program.cpu.at("web process") : 0);
    }
  }
  std::printf("summary (medians over rounds; goals: ratio <= 1.15, web process with one tile <= 10 %%)\n");
  for (int n : counts)
    std::printf("  %d tile%s  ratio to libmpv alone %.2f  web process %.1f %%\n", n, n == 1 ? " " : "s",
                median(ratios[n]), median(web[n]));
}

}  // namespace

int main(int argc, char** argv) {
  // Five minutes of a 1280x720 30 fps test pattern, H.264: long enough that a
  // tile's seek bar moves about a pixel a second, as with a real video.
  if (!std::filesystem::exists(kClip) &&
      std::system(("ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=1280x720:rate=30:duration=300"
                   " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -an '" +
                   kClip + "'")
                      .c_str()) != 0)
    return 1;
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 2;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 10;
  std::vector<int> counts;
  for (const char* p = argc > 3 ? argv[3] : "1,4,8"; *p;) {
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    if (end == p || n < 1) return 1;
    counts.push_back(static_cast<int>(n));
    p = *end == ',' ? end + 1 : end;
  }
  auto status = vexa::test_support::run_driven_app({.invoke_handler = vexa::invoke_handler},
                                                   [&](App app) { run(app, rounds, seconds, counts); });
  std::fflush(nullptr);
  std::_Exit(status ? *status : 1);
}
