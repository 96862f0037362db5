#pragma once
// Leaving the application and ending the process.

#include "app.h"

namespace vexa::platform {

// Ends the process the way the program expects a process to end: output
// flushed, then _exit; the other threads (libmpv's among them) simply stop.
// Running the exit handlers and static destructors under libmpv's
// still-running video threads would tear X connections and the GL driver
// down beneath them and crash the process.
[[noreturn]] void end_process(int code);

// Leaves the application with `code`: queues an exit request, so the caller
// finishes first; when the loop is gone, cleans up and ends the process at once.
void exit_application(App& app, int code);

}  // namespace vexa::platform
