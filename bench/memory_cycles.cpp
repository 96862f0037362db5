// Resident memory after tile create/destroy cycles, beside the same cycles made
// with libmpv alone (no arena limit, no trim), each side in a fresh child
// process of this run. A cycle creates `tiles` players on the fixture video
// and destroys them again.
// Run: tests/run_x.sh build/bench/bench_memory_cycles [cycles=1000] [tiles=1]
// (needs vexa_fixtures).

#include <X11/Xlib.h>
#include <mpv/client.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "overlay/overlay.h"
#include "platform/process_memory.h"
#include "platform/x11/child_surface.h"
#include "platform/x11/window_control.h"
#include "platform/x11/x_threads.h"
#include "tile/tile_lifecycle.h"
#include "tile/tile_manager.h"

namespace {

const std::string kVideo = std::string(VEXA_FIXTURES_DIR) + "/video_audio.mp4";
// Also the smallest cycle count main accepts, since with fewer cycles the early size would never
// be read.
constexpr int kEarly = 10;  // the cycles the later resident size is compared with

// Takes the second field of statm, the resident pages, and scales it by the page size: 25600 pages
// of 4096 bytes give 100 MiB. An unreadable file leaves 0, which main takes for a failed run.
double resident_mib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Plain doubles, so the child can send the struct through the pipe as raw bytes. A `late` of 0
// means the run failed.
struct Sizes {
  double early = 0;  // after kEarly cycles
  double late = 0;   // after every cycle
};

// Runs `cycle` `cycles` times in a child process and reads back its sizes.
Sizes in_child(int cycles, const std::function<bool()>& prepare, const std::function<bool()>& cycle) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  // Forked before either side has opened a display or made a player, so neither side's heap or
  // process settings reach the other. `prepare` and `cycle` then change only the child's copy of
  // the objects they capture.
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Sizes sizes;
    bool ok = prepare();
    for (int i = 1; ok && i <= cycles; ++i) {
      ok = cycle();
      // `i` counts from 1, so this reads the size once the tenth cycle has finished. With exactly
      // 10 cycles, both sizes are read after the same one.
      if (i == kEarly) sizes.early = resident_mib();
    }
    sizes.late = ok ? resident_mib() : 0;
    (void)!write(fds[1], &sizes, sizeof sizes);
    // Skips static destructors, exit handlers and the flushing of stdio buffers inherited from the
    // parent.
    _exit(ok ? 0 : 1);
  }
  // Must come before the read: while the parent holds the write end open, a child that dies
  // without writing would leave the read waiting for ever instead of meeting end of file.
  close(fds[1]);
  Sizes sizes;
  if (read(fds[0], &sizes, sizeof sizes) != sizeof sizes) sizes = {};
  close(fds[0]);
  // Waits for the child to end, so the two sides never run at the same time.
  waitpid(pid, nullptr, 0);
  return sizes;
}

// libmpv alone: the tile's options and load on a plain X child window.
struct BarePeer {
  Display* display = nullptr;
  Window overlay = 0;

  bool prepare() {
    display = XOpenDisplay(nullptr);
    if (!display) return false;
    overlay = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1920, 1080, 0, 0, 0);
    XMapWindow(display, overlay);
    XFlush(display);
    return true;
  }

  // A property that is not available yet counts as not ready and is asked for again. Gives up
  // after about `tries` * `sleep_ms`.
  static bool wait_for(mpv_handle* mpv, const char* property, int tries, int sleep_ms) {
    for (int i = 0; i < tries; ++i) {
      double value = 0;
      if (mpv_get_property(mpv, property, MPV_FORMAT_DOUBLE, &value) == 0 && value > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms));
    }
    return false;
  }

  bool cycle(int tiles) {
    std::vector<std::pair<Window, mpv_handle*>> made;
    for (int t = 0; t < tiles; ++t) {
      const Window surface = XCreateSimpleWindow(display, overlay, 40 * t, 40 * t, 384, 216, 0, 0, 0);
      XMapWindow(display, surface);
      // libmpv draws through an X connection of its own, so the request that creates the window
      // must leave this connection's buffer before the id is handed over.
      XFlush(display);
      mpv_handle* mpv = mpv_create();
      if (!mpv || mpv_initialize(mpv) != 0) return false;
      std::int64_t wid = static_cast<std::int64_t>(surface);
      // Set before loadfile, because a video output started without it would open a window of its
      // own.
      mpv_set_property(mpv, "wid", MPV_FORMAT_INT64, &wid);
      for (auto [name, value] : {std::pair{"vo", "gpu"}, {"gpu-sw", "yes"}, {"hwdec", "auto"}, {"keep-open", "yes"}})
        mpv_set_property_string(mpv, name, value);
      const char* load[] = {"loadfile", kVideo.c_str(), "replace", nullptr};
      if (mpv_command(mpv, load) != 0) return false;
      // At most about 1 s for the width and 0.5 s for the duration. The results are ignored, so a
      // slow load does not fail the cycle.
      wait_for(mpv, "width", 40, 25);
      wait_for(mpv, "duration", 25, 20);
      made.emplace_back(surface, mpv);
    }
    // Starts only when all players exist, so `tiles` of them are alive together at the peak. Each
    // player is ended before its window is destroyed, as its video output still uses that window.
    for (auto [surface, mpv] : made) {
      const char* stop[] = {"stop", nullptr};
      mpv_command(mpv, stop);
      mpv_terminate_destroy(mpv);
      XDestroyWindow(display, surface);
    }
    // Waits until the server has handled the destroy requests, so none carry over into the next
    // cycle.
    XSync(display, False);
    return true;
  }
};

// A plain X window in the overlay window's place: no page, no input shape.
class BareOverlayWindow final : public vexa::OverlayWindow {
 public:
  explicit BareOverlayWindow(vexa::x11::WindowId id) : id_(id) {}
  std::expected<void, std::string> set_ignore_cursor_events(bool) override { return {}; }
  std::expected<void, std::string> set_decorations(bool) override { return {}; }
  std::optional<vexa::x11::WindowId> native_handle() override { return id_; }

 private:
  vexa::x11::WindowId id_;
};

// No page to tell anything.
class NoPage final : public vexa::PageEvents {
 public:
  void passthrough_changed(bool) override {}
  void drag_hint(std::optional<std::string_view>) override {}
  void file_drop(const vexa::FileDrop&) override {}
  void screen_changed(const vexa::ScreenSize&) override {}
  void tile_status(const vexa::TileStatus&) override {}
};

// The program's own tiles, with its process start and its tile removal.
struct Tiles {
  // Filled by prepare in the child; the parent's object stays empty. The manager is kept from
  // cycle to cycle, so whatever it retains shows in the late size.
  std::optional<vexa::x11::XDisplay> display;
  std::optional<vexa::x11::ChildSurface> window;
  std::shared_ptr<vexa::Overlay> overlay;
  std::shared_ptr<vexa::TileManager> manager;

  bool prepare() {
    vexa::platform::limit_heap_arenas();  // as the program's start does
    vexa::x11::init_x_threads();
    auto opened = vexa::x11::XDisplay::open();
    if (!opened) return false;
    display.emplace(std::move(*opened));
    auto made = vexa::x11::create_child_surface(*display, display->root(), {0, 0, 1920, 1080}, "VexaBenchOverlay",
                                                "VexaBenchOverlay");
    if (!made) return false;
    window.emplace(std::move(*made));
    (void)vexa::x11::show_window(*display, window->id());
    overlay = std::make_shared<vexa::Overlay>(std::make_unique<NoPage>());
    overlay->adopt(std::make_shared<BareOverlayWindow>(window->id()), window->id(), 1.0,
                   vexa::ScreenRect{0, 0, 1920, 1080}, std::nullopt);
    manager = overlay->tiles();
    return true;
  }

  bool cycle(int tiles) {
    for (int t = 0; t < tiles; ++t) {
      // The ids "0", "1" and so on come back in every cycle, which relies on the removal below
      // having emptied the manager.
      if (!vexa::create_tile(*manager, std::to_string(t), kVideo, 40 * t, 40 * t, 384, 252)) return false;
    }
    vexa::destroy_all_tiles(*manager);
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int tiles = argc > 2 ? std::atoi(argv[2]) : 1;
  // Text that is no number becomes 0 in atoi and is refused here too.
  if (cycles < kEarly || tiles < 1) {
    std::fprintf(stderr, "usage: %s [cycles >= %d] [tiles >= 1]\n", argv[0], kEarly);
    return 2;
  }
  BarePeer peer;
  const Sizes bare = in_child(
      cycles, [&] { return peer.prepare(); }, [&] { return peer.cycle(tiles); });
  Tiles program;
  const Sizes ours = in_child(
      cycles, [&] { return program.prepare(); }, [&] { return program.cycle(tiles); });
  // Also guards the ratios below: a late size above 0 means every cycle ran, the tenth included,
  // so the early size was read as well.
  if (bare.late == 0 || ours.late == 0) {
    std::fprintf(stderr, "a run failed (libmpv alone %s, tiles %s)\n", bare.late ? "ok" : "failed",
                 ours.late ? "ok" : "failed");
    return 1;
  }
  std::printf("resident size after create/destroy cycles of %d player(s) (MiB)\n", tiles);
  std::printf("                   after %4d   after %5d   ratio\n", kEarly, cycles);
  // The ratio is growth within one side: 80 MiB early and 100 MiB late give 1.25.
  std::printf("  libmpv alone     %10.1f   %11.1f   %5.2f\n", bare.early, bare.late, bare.late / bare.early);
  std::printf("  tiles            %10.1f   %11.1f   %5.2f\n", ours.early, ours.late, ours.late / ours.early);
  // Compares the two sides' late sizes instead: 120 MiB against 100 MiB gives 1.20.
  std::printf("  tiles / libmpv alone after %d cycles: %.2f\n", cycles, ours.late / bare.late);
  return 0;
}
