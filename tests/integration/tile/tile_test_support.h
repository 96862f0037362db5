#pragma once
// Shared set-up of the tile tests: the fixture media, a manager over the
// stand-in overlay, and the count of the process's threads, which tells
// whether every libmpv instance made was also destroyed (each runs threads
// of its own until mpv_terminate_destroy).

#include <dirent.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "test_overlay.h"
#include "tile/tile_manager.h"
#include "tile/tile_placement.h"
#include "wait_until.h"

namespace vexa::testing {

inline std::string fixture(const std::string& name) { return std::string(VEXA_FIXTURES_DIR) + "/" + name; }

inline int thread_count() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') ++count;
    }
    closedir(dir);
  }
  return count;
}

// libmpv's threads end inside mpv_terminate_destroy, but a few helper
// threads of the libraries it loads may take a moment to go.
inline bool threads_back_to(int baseline) {
  return test_support::wait_until([&] { return thread_count() <= baseline; });
}

// The thread count once it has stopped changing for a while.
inline int settled_thread_count() {
  int count = thread_count();
  for (int stable = 0, i = 0; stable < 20 && i < 500; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int now = thread_count();
    stable = now == count ? stable + 1 : 0;
    count = now;
  }
  return count;
}

// The stand-in overlay's tile manager, laid out for `screen` at `scale`.
inline std::shared_ptr<TileManager> make_manager(double scale = 1.0, ScreenRect screen = {0, 0, 1920, 1080}) {
  auto manager = the_overlay().tiles();
  relayout_tiles(*manager, screen.width, screen.height, scale);
  return manager;
}

}  // namespace vexa::testing
