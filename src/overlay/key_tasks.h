#pragma once
// The main-thread tasks of the keys, and the posting of those that the
// keyboard hook starts. The input threads change no window and no tile
// themselves: each key posts one of these tasks, which runs on the main
// thread after everything posted before it.

#include <memory>

#include "platform/app.h"
#include "write_once_slot.h"

namespace vexa {

class TileManager;

// Destroys every tile of the manager in `managers` (none while it is empty;
// every picture off the screen first, the players waited for at most
// kLeavingReleaseLimit), then ends the application with status 0.
void emergency_stop_task(platform::App app, const WriteOnceSlot<std::shared_ptr<TileManager>>& managers);

// Switches click-through to the opposite of its state when the task runs and,
// when that succeeded, sends overlay:passthrough-changed with the new state
// through `app`. A failure is dropped (no event).
void toggle_passthrough_task(const platform::App& app);

// Space: play or pause the active tile (if any), then one mpv:time-pos for it.
void toggle_active_playback_task(const std::shared_ptr<TileManager>& manager);
// Left and Right: seek the active tile 10 s back or forward (a failure is
// dropped), then one mpv:time-pos for it.
void seek_back_task(const std::shared_ptr<TileManager>& manager);
void seek_forward_task(const std::shared_ptr<TileManager>& manager);

// Post the tasks above for the keyboard hook, through hook_app_handle; while
// that slot is empty nothing is posted (the manager reference is released).
// A failed post is dropped with its task.
void post_emergency_quit();
void post_toggle_playback(std::shared_ptr<TileManager> manager);
void post_seek_back(std::shared_ptr<TileManager> manager);
void post_seek_forward(std::shared_ptr<TileManager> manager);

}  // namespace vexa
