// X from several threads: Xlib made safe for them once, and each thread's own
// connection (X connections are not shared between threads).
#pragma once

#include "x_display.h"

namespace vexa::x11 {

// Makes Xlib safe for several threads. Call first thing in the process, before
// anything touches X; later calls do nothing.
void init_x_threads();

// Opened on first use on each thread and closed when the thread ends (which
// destroys the windows made on it: tile surfaces are made on the main thread).
// nullptr when no connection can be opened; the X steps are then skipped.
XDisplay* thread_x_display();

}  // namespace vexa::x11
