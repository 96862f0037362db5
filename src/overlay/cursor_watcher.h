#pragma once
// The cursor watcher: a thread that, while click-through is on, samples the
// pointer every 16 ms on its own X connection and posts main-thread tasks
// that make the overlay interactive for a moment (close button, a button
// drag, a file drag) or click-through again. It changes no window itself and
// never changes passthrough_enabled.

#include <expected>
#include <memory>
#include <string>

#include "cursor_decision.h"
#include "overlay.h"

namespace vexa {

// The posted task: runs on the main thread and reads passthrough_enabled
// then. suspend_if_on / resume_if_on: apply_passthrough_to_surfaces(false /
// true) when click-through is on; current: apply the current state; suspend:
// apply false. Errors are dropped.
void apply_passthrough_task(Overlay& overlay, ApplyMode mode);

// Thread body; never returns. While the overlay is not open the cursor
// counts as outside the close-button zone.
[[noreturn]] void passthrough_cursor_watcher(std::shared_ptr<Overlay> overlay);

// Starts passthrough_cursor_watcher detached; the error text when no thread
// can be started.
std::expected<void, std::string> start_passthrough_cursor_watcher(std::shared_ptr<Overlay> overlay);

}  // namespace vexa
