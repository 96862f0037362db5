#include "x_threads.h"

#include <X11/Xlib.h>

#include <mutex>

namespace vexa::x11 {

void init_x_threads() {
  static std::once_flag once;
  std::call_once(once, [] { XInitThreads(); });
}

}  // namespace vexa::x11
