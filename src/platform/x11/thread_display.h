#pragma once
// The calling thread's own X connection, for the code that talks to X from
// whatever thread it runs on (X connections are not shared between threads).

#include "x_display.h"

namespace vexa::x11 {

// Opened on first use on each thread and closed when the thread ends (which
// destroys the windows made on it: tile surfaces are made on the main thread).
// nullptr when no connection can be opened; the X steps are then skipped.
XDisplay* thread_x_display();

}  // namespace vexa::x11
