#pragma once
// A native child window that a tile's player renders into.

#include <expected>
#include <string>

#include "native_error.h"
#include "window_id.h"
#include "x_display.h"

namespace vexa::x11 {

// The class the tiles' surfaces carry (res_class of WM_CLASS).
inline constexpr const char* child_surface_class = "VexaPlayerQZVChildSurface";

// Owns one child window: destroying the handle hides and destroys the window.
// The window belongs to the connection that made it, so the handle must not
// outlive that XDisplay (closing the connection destroys the window too); the
// handle refers to the XDisplay object itself, which must not be moved
// meanwhile.
class ChildSurface {
 public:
  ChildSurface() = default;
  ChildSurface(XDisplay& display, WindowId window) : display_(&display), window_(window) {}
  ChildSurface(ChildSurface&& other) noexcept;
  ChildSurface& operator=(ChildSurface&& other) noexcept;
  ~ChildSurface();

  WindowId id() const { return window_; }
  explicit operator bool() const { return window_ != 0; }

  // Hides and destroys the window now (errors ignored: it may be gone
  // already); afterwards the handle is empty and a second call does nothing.
  void reset();

 private:
  XDisplay* display_ = nullptr;
  WindowId window_ = 0;
};

struct SurfaceRect {
  int x = 0, y = 0, width = 1, height = 1;  // pixels of the parent
};

// Creates an opaque (24-bit TrueColor, black background) InputOutput child of
// `parent`, with WM_CLASS res_name and res_class `class_name` and WM_NAME
// `name`. The window is left unmapped, so the caller restacks it first and
// then shows it (a window mapped before its restack flashes on top). The
// rectangle is clamped as move_resize_window does.
// Errors: the X error of the creation (BadWindow for a parent that does not
// exist), or "no 24-bit TrueColor visual" when the screen has none.
std::expected<ChildSurface, NativeError> create_child_surface(XDisplay& display, WindowId parent, SurfaceRect rect,
                                                              const std::string& class_name, const std::string& name);

}  // namespace vexa::x11
