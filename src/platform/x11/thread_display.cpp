#include "thread_display.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

#include "platform/x_threads.h"

namespace vexa {

namespace {

// Closes the connection when its thread ends, except on the process's first
// thread: that one ends only with the process, and objects destroyed after
// it (the tile manager kept in the process-wide slots) still hold windows
// made on it. The server frees them when the process goes.
struct ThreadConnection {
  bool opened = false;
  std::unique_ptr<x11::XDisplay> display;
  ~ThreadConnection() {
    if (syscall(SYS_gettid) == getpid()) (void)display.release();
  }
};

}  // namespace

x11::XDisplay* thread_x_display() {
  thread_local ThreadConnection connection;
  // An attempt that failed is not repeated on the same thread.
  if (!connection.opened) {
    connection.opened = true;
    platform::init_x_threads();
    if (auto opened = x11::XDisplay::open()) connection.display = std::make_unique<x11::XDisplay>(std::move(*opened));
  }
  return connection.display.get();
}

}  // namespace vexa
