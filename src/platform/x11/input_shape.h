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

// For every window of `windows`, with a single wait for the server: on sets
// an empty ShapeInput region; off removes the input shape, so the window
// takes input over its whole area again. Every request is sent even when one
// fails; the first X error is returned.
std::expected<void, NativeError> set_input_transparent(XDisplay& display, std::span<const WindowId> windows, bool on);

}  // namespace vexa::x11
