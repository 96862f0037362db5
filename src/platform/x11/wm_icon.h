#pragma once
// The icon of a window that another library (libmpv) created in this
// process: found by its owner's process id and its class, given an icon
// through _NET_WM_ICON.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>

#include "x_display.h"

namespace vexa::x11 {

// The first window, walking the tree from the root's children down (the top
// of each stacking order first, so a window manager's frames are looked
// into), whose _NET_WM_PID is `pid` and whose WM_CLASS class is exactly
// `window_class`. Windows that vanish during the walk are passed over.
std::optional<WindowId> find_process_window(XDisplay& display, std::uint32_t pid, std::string_view window_class);

// Sets the `width` x `height` image `rgba` (4 bytes a pixel: red, green,
// blue, alpha; rows top to bottom) as the window's _NET_WM_ICON (width,
// height, then ARGB pixels).
// Error: the X error the request caused (a window that is gone, say).
std::expected<void, NativeError> set_wm_icon(XDisplay& display, WindowId window, std::uint32_t width,
                                             std::uint32_t height, std::span<const std::uint8_t> rgba);

}  // namespace vexa::x11
