#pragma once
// The window tree: descendants in stacking order, class names, ancestry.

#include <expected>
#include <string>
#include <vector>

#include "native_error.hpp"
#include "window_id.hpp"
#include "x_display.hpp"

namespace vexa::x11 {

// Every descendant of `parent` (children, grandchildren, ...), the way
// EnumChildWindows walks them: each child list from the top of the stacking
// order down, and each window followed at once by its own descendants.
// A window that vanishes during the walk is left out with its subtree; only a
// failure on `parent` itself is an error.
std::expected<std::vector<WindowId>, NativeError> enum_child_windows(XDisplay& display, WindowId parent);

// The class of `window`: the res_class part of its WM_CLASS property; an empty
// text when the window has no WM_CLASS.
std::expected<std::string, NativeError> window_class_name(XDisplay& display, WindowId window);

// Whether `window` exists and its class name equals `class_name` exactly.
bool has_window_class(XDisplay& display, WindowId window, const std::string& class_name);

// Whether `window` is a descendant of `ancestor` (not `ancestor` itself).
std::expected<bool, NativeError> is_child(XDisplay& display, WindowId ancestor, WindowId window);

// The top-level window that holds `window` (Windows: GetAncestor GA_ROOT): the
// highest ancestor-or-self that carries WM_STATE (the client window a window
// manager manages; it may sit inside a frame), else the ancestor-or-self that
// is a child of the root. The root itself gives the root.
std::expected<WindowId, NativeError> root_ancestor(XDisplay& display, WindowId window);

}  // namespace vexa::x11
