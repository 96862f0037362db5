#pragma once
// The window classes the layering operations tell apart among the overlay's
// children.

#include <optional>
#include <string_view>

#include "platform/x11/child_surface.h"
#include "platform/x11/window_id.h"
#include "platform/x11/x_display.h"

namespace vexa {

// Class (WM_CLASS res_class) of every tile's child surface.
inline constexpr std::string_view kChildSurfaceClass = x11::child_surface_class;
// Class of stray drop-zone windows: never created by this program, only
// removed wherever the layering operations meet one.
inline constexpr std::string_view kDropZoneClass = "VexaPlayerQZVExplorerDropZone";

enum class ChildKind { child_surface, drop_zone, other };

// What `window` is by its class, read from the server (one round trip);
// nothing when the window does not exist. Classes compare exactly.
std::optional<ChildKind> child_kind(x11::XDisplay& display, x11::WindowId window);

}  // namespace vexa
