#pragma once
// Stacking, placement, visibility and lifetime of X windows.
//
// Each operation waits for the server and fails with the X error its request
// caused (for a window that does not exist: BadWindow).

#include <expected>
#include <span>

#include "native_error.h"
#include "window_id.h"
#include "x_display.h"

namespace vexa::x11 {

// Puts `window` beneath all its siblings (XLowerWindow).
std::expected<void, NativeError> lower_window(XDisplay& display, WindowId window);

// Lowers each of `lowered` beneath all its siblings in turn (so the first
// ends highest among them), then raises each of `raised` on top in turn (so
// the last ends highest), all with a single wait for the server. Every
// request is sent even when one fails; the first X error is returned.
std::expected<void, NativeError> lower_then_raise(XDisplay& display, std::span<const WindowId> lowered,
                                                  std::span<const WindowId> raised);

// Unmaps every window of `windows` and, when `destroy`, destroys it as well,
// with a single wait for the server (the unmaps are done when this returns).
// Every request is sent even when one fails; the first X error is returned.
std::expected<void, NativeError> hide_windows(XDisplay& display, std::span<const WindowId> windows, bool destroy);

// Moves every window of `windows` from its parent to the root window's corner,
// keeping its size (and a hidden window hidden), so that destroying the old
// parent no longer destroys it; with a single wait for the server. Every
// request is sent even when one fails; the first X error is returned.
std::expected<void, NativeError> move_to_root(XDisplay& display, std::span<const WindowId> windows);

// Moves and sizes `window`, in pixels of its parent. X carries positions as
// 16-bit signed and sizes as 16-bit unsigned numbers, so the position is
// clamped to [-32768, 32767] and the size to [1, 32767] rather than wrapped.
std::expected<void, NativeError> move_resize_window(XDisplay& display, WindowId window, int x, int y, int width,
                                                    int height);

// Maps (shows) `window`.
std::expected<void, NativeError> show_window(XDisplay& display, WindowId window);

}  // namespace vexa::x11
