#pragma once
// The window classes the layering operations tell apart among the overlay's
// children.

#include <string_view>

#include "platform/x11/child_surface.hpp"
#include "platform/x11/window_id.hpp"
#include "platform/x11/x_display.hpp"

namespace vexa {

// Class (WM_CLASS res_class) of every tile's child surface.
inline constexpr std::string_view kChildSurfaceClass = x11::child_surface_class;
// Class of stray drop-zone windows: never created by this program, only
// removed wherever the layering operations meet one.
inline constexpr std::string_view kDropZoneClass = "VexaPlayerQZVExplorerDropZone";

// Whether `window` exists and its class is exactly kChildSurfaceClass.
bool is_child_surface(x11::XDisplay& display, x11::WindowId window);

// Whether `window` exists and its class is exactly kDropZoneClass.
bool is_drop_zone(x11::XDisplay& display, x11::WindowId window);

}  // namespace vexa
