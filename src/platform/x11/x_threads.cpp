#include "x_threads.h"

#include <X11/Xlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <mutex>

namespace vexa::x11 {
namespace {

// Closes the connection when its thread ends, except on the process's first
// thread: that one ends only with the process, and objects destroyed after
// it (the tiles of the overlay kept by the application) still hold windows
// made on it. The server frees them when the process goes.
struct ThreadConnection {
  bool opened = false;
  std::unique_ptr<XDisplay> display;
  ~ThreadConnection() {
    if (syscall(SYS_gettid) == getpid()) (void)display.release();
  }
};

}  // namespace

void init_x_threads() {
  static std::once_flag once;
  std::call_once(once, [] { XInitThreads(); });
}

XDisplay* thread_x_display() {
  thread_local ThreadConnection connection;
  // An attempt that failed is not repeated on the same thread.
  if (!connection.opened) {
    connection.opened = true;
    init_x_threads();
    if (auto opened = XDisplay::open()) connection.display = std::make_unique<XDisplay>(std::move(*opened));
  }
  return connection.display.get();
}

}  // namespace vexa::x11
