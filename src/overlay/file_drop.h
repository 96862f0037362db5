#pragma once
// File drag and drop on the overlay. The framework reports file drags over
// the overlay's webview as window events; the listener turns them into the
// drag state, hints for the page and, on a drop, one overlay:file-drop with
// the accepted media paths and the drop point in logical pixels.
//
// With click-through on the overlay ignores the mouse; from the first Enter
// on the listener keeps it interactive (drag_active) until the drag ends.
// After a drop, or 250 ms after the drag left without coming back,
// click-through is applied again when it is on.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "overlay.h"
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
// the hint "動画ファイルをドロップしてください". Leave: withdraws the hint and,
// 250 ms later on the main thread, runs end_left_drag with the generation
// current at the Leave. Other events are ignored. Every send failure is
// dropped.
void on_overlay_drag_drop(Overlay& overlay, const platform::Window& window, const platform::WindowEvent& event);

// Registers on_overlay_drag_drop on `window`; the listener keeps the overlay
// and its own copy of the window handle.
void register_overlay_drag_drop(std::shared_ptr<Overlay> overlay, platform::Window window);

// One dropped path (bytes) as an accepted media path: normalised by
// normalize_media_path, in the page's text form of a path (its file URL when
// it is not UTF-8, so no byte is lost); none when normalisation fails. A
// folder, device or FIFO is accepted: the tile's creation refuses it.
std::optional<std::string> map_dropped_path(std::string_view path);

// The end of a drag that left: when drag_generation still equals
// `generation` (no drag came back), clears drag_active and, when click-through is on, applies it again
// to the overlay and its surfaces and counts passthrough_epoch: the cursor
// watcher then posts its wish again, so a button drag still under way makes
// the overlay take the pointer once more when it comes back.
void end_left_drag(Overlay& overlay, std::uint64_t generation);

}  // namespace vexa
