#pragma once
// The pointer and window geometry, for the cursor watcher.

#include <expected>

#include "native_error.h"
#include "window_id.h"
#include "x_display.h"

namespace vexa::x11 {

struct CursorState {
  int x = 0, y = 0;               // on the root window (screen), physical pixels
  bool left_button_down = false;  // Button1Mask
};

struct Point {
  int x = 0, y = 0;
};

struct WindowGeometry {
  int x = 0, y = 0;                // relative to the parent
  unsigned width = 0, height = 0;  // inside the border
};

// Where the pointer is and whether the left button is down (XQueryPointer).
// Error: "pointer is on another screen" when it has left this screen.
std::expected<CursorState, NativeError> cursor_state(XDisplay& display);

// A root (screen) position in `window`'s coordinates (XTranslateCoordinates).
std::expected<Point, NativeError> screen_to_client(XDisplay& display, WindowId window, Point screen);

// The window's position relative to its parent and its inner size
// (XGetGeometry).
std::expected<WindowGeometry, NativeError> window_geometry(XDisplay& display, WindowId window);

}  // namespace vexa::x11
