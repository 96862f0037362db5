#pragma once
// The main-thread tasks of the keys, and the posting of those that the
// keyboard hook starts. The input threads change no window and no tile
// themselves: each key posts one of these tasks, which runs on the main
// thread after everything posted before it.

#include <memory>

#include "overlay.h"

namespace vexa {

// Destroys every tile of the overlay (every picture off the screen first, the
// players waited for at most kLeavingReleaseLimit), then ends the
// application with status 0. Before the overlay is open: nothing.
void emergency_stop_task(Overlay& overlay);

// Switches click-through to the opposite of its state when the task runs and,
// when that succeeded, tells the page (overlay:passthrough-changed). A
// failure is dropped (no event).
void toggle_passthrough_task(Overlay& overlay);

// Space: play or pause the active tile (if any), then one mpv:time-pos for it.
void toggle_active_playback_task(Overlay& overlay);
// Left and Right: seek the active tile 10 s back or forward (a failure is
// dropped), then one mpv:time-pos for it.
void seek_back_task(Overlay& overlay);
void seek_forward_task(Overlay& overlay);

// Posts `task` to the main thread for the overlay; a failed post is dropped
// with its task.
void post_overlay_task(std::shared_ptr<Overlay> overlay, void (*task)(Overlay&));

}  // namespace vexa
