#pragma once
// Click-through (passthrough): the overlay and its tile surfaces let the
// pointer through to the programs beneath, or take it. Errors are plain
// texts: kMainWindowNotInitialized while the overlay is not open, otherwise
// the framework's text for a failed window operation. Main thread.

#include <expected>
#include <span>
#include <string>

#include "overlay.h"
#include "platform/x11/window_id.h"

namespace vexa {

// Sets passthrough_enabled, counts passthrough_epoch, ends any drag, then
// apply_passthrough_to_surfaces(on) (its error is returned, the state
// changes stay). No window is removed.
std::expected<void, std::string> apply_passthrough_flag(Overlay& overlay, bool on);

// The overlay lets the pointer through (on) or takes it (off), every tile
// surface's input transparency follows, decorations are switched off again,
// and the surfaces are pushed beneath the page's windows.
std::expected<void, std::string> apply_passthrough_to_surfaces(Overlay& overlay, bool on);

// Brings the overlay's children in step after tiles changed: restacks the
// tile surfaces beneath the page. With click-through off it also makes the
// overlay take input again, clears the input transparency of `surfaces`
// (the tile surfaces the program knows) and re-applies decorations; with
// click-through on (read once at entry) it touches none of those. No window
// is removed.
std::expected<void, std::string> refresh_child_windows(Overlay& overlay, std::span<const x11::WindowId> surfaces);

// set_decorations(false) on the overlay window.
std::expected<void, std::string> reapply_undecorated(Overlay& overlay);

// Whatever the click-through state: the overlay takes the pointer again and
// every tile surface does too, the surfaces pushed beneath the page. Touches
// neither the decorations nor passthrough_enabled. Failures are dropped.
void suspend_surface_passthrough_task(Overlay& overlay);

}  // namespace vexa
