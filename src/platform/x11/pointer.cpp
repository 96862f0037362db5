/*
 * Answers questions about the pointer and window placement, each with a server query run inside
 * display.checked. The query writes into locals captured by reference, and these are used only
 * once the check has passed, so an X error reaches the caller instead of the zero defaults.
 */
#include "pointer.h"

#include <X11/Xlib.h>

namespace vexa::x11 {

std::expected<CursorState, NativeError> cursor_state(XDisplay& display) {
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned mask = 0;
  Bool same_screen = False;
  auto result = display.checked([&] {
    same_screen = XQueryPointer(display.get(), display.root(), &root, &child, &root_x, &root_y, &x, &y, &mask);
  });
  if (!result) return std::unexpected(result.error());
  // Tested after the X error, because same_screen also stays False when the query itself fails.
  if (!same_screen) return std::unexpected(NativeError{"pointer is on another screen"});
  return CursorState{root_x, root_y, (mask & Button1Mask) != 0};
}

std::expected<Point, NativeError> screen_to_client(XDisplay& display, WindowId window, Point screen) {
  Window child = 0;
  Point out;
  auto result = display.checked([&] {
    // With the window's corner at screen (100, 50), screen (130, 70) becomes (30, 20).
    XTranslateCoordinates(display.get(), display.root(), window, screen.x, screen.y, &out.x, &out.y, &child);
  });
  if (!result) return std::unexpected(result.error());
  return out;
}

std::expected<WindowGeometry, NativeError> window_geometry(XDisplay& display, WindowId window) {
  Window root = 0;
  WindowGeometry geometry;
  unsigned border = 0, depth = 0;
  auto result = display.checked([&] {
    XGetGeometry(display.get(), window, &root, &geometry.x, &geometry.y, &geometry.width, &geometry.height, &border,
                 &depth);
  });
  if (!result) return std::unexpected(result.error());
  return geometry;
}

}  // namespace vexa::x11
