#include "input_shape.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace vexa::x11 {

std::expected<void, NativeError> set_input_transparent(XDisplay& display, WindowId window, bool on) {
    return set_input_transparent(display, std::span<const WindowId>(&window, 1), on);
}

std::expected<void, NativeError> set_input_transparent(XDisplay& display, std::span<const WindowId> windows, bool on) {
    return display.checked([&] {
        for (WindowId window : windows) {
            if (on)
                XShapeCombineRectangles(display.get(), window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
            else
                XShapeCombineMask(display.get(), window, ShapeInput, 0, 0, None, ShapeSet);
        }
    });
}

std::expected<bool, NativeError> is_input_transparent(XDisplay& display, WindowId window) {
    int count = 0, ordering = 0;
    XRectangle* rects = nullptr;
    auto result = display.checked(
        [&] { rects = XShapeGetRectangles(display.get(), window, ShapeInput, &count, &ordering); });
    if (rects) XFree(rects);
    if (!result) return std::unexpected(result.error());
    return count == 0;
}

}  // namespace vexa::x11
