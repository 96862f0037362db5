#pragma once
// Input transparency: a window whose input shape is empty takes no pointer
// input; the pointer reaches whatever lies beneath it. On the overlay's
// toplevel this is the click-through of the whole overlay (the input shape of
// a window also clips its children's); on a child surface it lets the
// pointer through that window alone.

#include <expected>
#include <span>

#include "native_error.h"
#include "window_id.h"
#include "x_display.h"

namespace vexa::x11 {

// on: sets an empty ShapeInput region; off: removes the input shape, so the
// window takes input over its whole area again.
std::expected<void, NativeError> set_input_transparent(XDisplay& display, WindowId window, bool on);

// The same for every window of `windows`, with a single wait for the server;
// every request is sent even when one fails, and the first X error returned.
std::expected<void, NativeError> set_input_transparent(XDisplay& display, std::span<const WindowId> windows, bool on);

// Reads the ShapeInput region back: true exactly when it is empty.
std::expected<bool, NativeError> is_input_transparent(XDisplay& display, WindowId window);

}  // namespace vexa::x11
