/*
 * Empties or removes the input shape of several windows under one error check.
 */
#include "input_shape.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace vexa::x11 {

std::expected<void, NativeError> set_input_transparent(XDisplay& display, std::span<const WindowId> windows, bool on) {
  return display.checked([&] {
    for (WindowId window : windows) {
      // Setting zero rectangles leaves an empty region, while a mask of None removes the shape.
      if (on)
        XShapeCombineRectangles(display.get(), window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
      else
        XShapeCombineMask(display.get(), window, ShapeInput, 0, 0, None, ShapeSet);
    }
  });
}

}  // namespace vexa::x11
