#pragma once
// The window tree: children in stacking order, class names, ancestry.

#include <expected>
#include <string>
#include <vector>

#include "native_error.h"
#include "window_id.h"
#include "x_display.h"

namespace vexa::x11 {

// The direct children of `parent`, top of the stacking order first: one
// XQueryTree, so one round trip however many windows there are.
std::expected<std::vector<WindowId>, NativeError> child_windows(XDisplay& display, WindowId parent);

// The class of `window`: the res_class part of its WM_CLASS property; an empty
// text when the window has no WM_CLASS.
std::expected<std::string, NativeError> window_class_name(XDisplay& display, WindowId window);

// Whether `window` is a descendant of `ancestor` (not `ancestor` itself).
std::expected<bool, NativeError> is_child(XDisplay& display, WindowId ancestor, WindowId window);

// The top-level window that holds `window`: the highest ancestor-or-self that
// carries WM_STATE (the client window a window manager manages; it may sit
// inside a frame), else the ancestor-or-self that is a child of the root. The
// root itself gives the root.
std::expected<WindowId, NativeError> root_ancestor(XDisplay& display, WindowId window);

}  // namespace vexa::x11
