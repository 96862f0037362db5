// The async runtime: worker threads for asynchronous commands. Each of them
// may block its thread for as long as it waits (a dialog, a stalled server,
// the overlay's set-up), so none may ever wait for a free thread.
#pragma once

#include <functional>

namespace vexa::platform {

// Runs `task` on a worker thread at once: an idle one, else a new one (there
// is no upper bound). Any thread.
void spawn_worker_task(std::move_only_function<void()> task);

}  // namespace vexa::platform
