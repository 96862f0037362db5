#pragma once
// The foreground window and the process that owns a window.

#include <cstdint>
#include <expected>

#include "native_error.h"
#include "window_id.h"
#include "x_display.h"

namespace vexa::x11 {

// The window the user works in: the root's _NET_ACTIVE_WINDOW when a window
// manager publishes it (0 when it names no window), else the keyboard focus
// (XGetInputFocus), where "no focus" and "focus follows the pointer" give 0.
std::expected<WindowId, NativeError> foreground_window(XDisplay& display);

// The process id in the window's _NET_WM_PID property, 0 when it has none.
std::expected<std::uint32_t, NativeError> window_pid(XDisplay& display, WindowId window);

}  // namespace vexa::x11
