#pragma once
// Opening the overlay, main-thread half: turning the built, still hidden
// window "main" into the overlay that covers its monitor, with the tile
// manager, the window's listeners, the input threads and the tile status
// poller, then showing and focusing it. launch_multi builds the window on a
// worker of the async runtime, posts the set-up task and waits for its answer.

#include <expected>
#include <future>
#include <memory>
#include <string>

#include "overlay.h"
#include "platform/app.h"
#include "platform/window.h"

namespace vexa {

// Success, or the failure's text.
using SetupAnswer = std::expected<void, std::string>;

// The posted task: the overlay, the caller's application handle, the window
// "main" as just built, and where the answer goes. A task dropped without
// running breaks the promise, which the waiting side learns.
struct OverlaySetupTask {
  std::shared_ptr<Overlay> overlay;
  platform::App app;
  platform::Window window;
  std::promise<SetupAnswer> answer;
};

// Body of the task, on the main thread: open_overlay_window, then show and
// focus the window, and the outcome (success, or the failure's text) goes to
// the promise; an answer nobody waits for any more is dropped. On failure
// the window is neither shown nor closed. From show on, the window's
// children are composited (see composite_children_when_viewable).
void run_overlay_setup_task(OverlaySetupTask task);

// Main thread only. In this order, aborting with the first failure and
// leaving what was done in place: no decorations, not full screen, not kept
// above, taking the pointer, no shadow; sized and placed over the monitor it
// is on in logical pixels, unrounded (no monitor known: kept as defined);
// the embedded icon; the drag-and-drop and layout listeners; the window
// adopted by the overlay with its tile manager (screen: the monitor's
// logical size rounded, or 1920 x 1080; scale: the window's, floored at
// 0.01, or 1.0) unless the overlay was opened before; overlay_scale; the
// scale-store listener; the tile surfaces no tile knows removed from the
// window (leftovers); the hot-key thread, the
// cursor watcher and (when none runs) the keyboard hook thread; the
// screen-change listener; the tile status poller, which sends mpv:time-pos
// through the overlay's page events.
// Errors: the window operations' and queries' texts, "invalid window handle"
// for a toplevel without an X window, the icon's error, and the text of a
// thread that cannot be started.
std::expected<void, std::string> open_overlay_window(const std::shared_ptr<Overlay>& overlay, const platform::App& app,
                                                     platform::Window& window);

}  // namespace vexa
