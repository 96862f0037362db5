// The async runtime: a small pool of worker threads for asynchronous commands.
#pragma once

#include <functional>

namespace vexa::platform {

// Runs `task` on a worker thread (at most four run at once; the rest wait in
// order). Any thread.
void spawn_worker_task(std::move_only_function<void()> task);

}  // namespace vexa::platform
