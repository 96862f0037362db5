#pragma once
// Click-through: applying the mode to the overlay window and its children.
// Errors are plain texts: "main window not initialized" while main_window_slot
// is empty, otherwise the framework's text for a failed window operation.
// Run on the main thread.

#include <expected>
#include <string>
#include <vector>

#include "platform/x11/window_id.h"

namespace vexa {

inline constexpr const char* kMainWindowNotInitialized = "main window not initialized";

// Sets passthrough_enabled, counts passthrough_epoch, ends any drag, removes
// drop zones, then apply_passthrough_to_surfaces(on) (its error is returned
// at once, the state changes stay). When on: every child surface missing
// from the live tile surface list is destroyed and the surfaces are pushed
// beneath the page again. Switching off never removes a surface.
std::expected<void, std::string> apply_passthrough_flag(bool on);

// The overlay lets the pointer through (on) or takes it (off), every child
// surface's input transparency follows, decorations are switched off again,
// and the surfaces are pushed beneath the page's windows.
std::expected<void, std::string> apply_passthrough_to_surfaces(bool on);

// Tidies the overlay's children after tiles changed: removes drop zones and
// the child surfaces not in `keep`, and restacks the surfaces beneath the
// page. With click-through off it also makes the overlay take input again,
// clears every surface's input transparency and re-applies decorations; with
// click-through on (read once at entry) it touches none of those.
std::expected<void, std::string> refresh_child_windows(const std::vector<x11::WindowId>& keep);

// set_decorations(false) on the overlay window.
std::expected<void, std::string> reapply_undecorated();

}  // namespace vexa
