#pragma once
// File drag and drop on the overlay. The framework reports file drags over
// the overlay's webview as window events; the listener turns them into the
// drag state, hints for the page and, on a drop, one overlay:file-drop with
// the accepted media paths and the drop point in logical pixels.
//
// In explorer mode the overlay ignores the mouse; from the first Enter on the
// listener keeps it interactive (drag_active) until the drag ends. After a
// drop, or 250 ms after the drag left without coming back, click-through is
// applied again when it is on.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app.h"
#include "platform/window.h"
#include "platform/window_event.h"

namespace vexa {

inline constexpr std::string_view kDropHereHint = "ここにドロップ";
inline constexpr std::string_view kDropVideoHint = "動画ファイルをドロップしてください";

// The listener, on the main thread. Enter/Over: counts drag_generation, sets
// drag_active, runs suspend_surface_passthrough_task at once, sends the hint
// "ここにドロップ". Drop: withdraws the hint (null), clears drag_active,
// re-applies click-through when it is on, then sends overlay:file-drop with the
// accepted paths in drop order and the position divided by the window's scale
// factor (1.0 when unknown, floored at 0.01), or, when no path is accepted,
// the hint "動画ファイルをドロップしてください". Leave: withdraws the hint and
// starts drop_hint_reset_thread with the current generation. Other events are
// ignored. Every send failure is dropped.
void on_overlay_drag_drop(const platform::App& app, const platform::Window& window,
                          const platform::WindowEvent& event);

// Registers on_overlay_drag_drop on `window`; the listener keeps its own copies
// of the application and window handles.
void register_overlay_drag_drop(platform::App app, platform::Window window);

// One dropped path (bytes) as an accepted media path: normalised by
// normalize_media_path, in the page's text form of a path (its file URL when
// it is not UTF-8, so no byte is lost); none when normalisation fails. A
// folder, device or FIFO is accepted: the tile's creation refuses it.
std::optional<std::string> map_dropped_path(std::string_view path);

// Main thread, whatever the click-through state: the overlay takes the
// pointer again and every child surface does too, the surfaces pushed beneath
// the page. Touches neither the decorations nor passthrough_enabled. Errors
// ("main window not initialized", window operations) are dropped.
void suspend_surface_passthrough_task();

// Thread body: after 250 ms, posts end_left_drag(generation) to the main
// thread, where the Enter, Over and click-through switches run, so that none
// of them can slip in between its test and its change.
void drop_hint_reset_thread(std::uint64_t generation);

// Main thread: when drag_generation still equals `generation` (no drag came
// back), clears drag_active and, when click-through is on, applies it again
// to the overlay and its surfaces and counts passthrough_epoch: the cursor
// watcher then posts its wish again, so a button drag still under way makes
// the overlay take the pointer once more when it comes back.
void end_left_drag(std::uint64_t generation);

}  // namespace vexa
