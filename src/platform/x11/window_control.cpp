/*
 * Changes the stacking, visibility, parent and placement of windows by sending Xlib requests
 * inside display.checked, whose result is returned unchanged. The functions that take a list run
 * their whole loop inside one checked call, so the wait is paid once per batch rather than per
 * window.
 */
#include "window_control.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace vexa::x11 {
std::expected<void, NativeError> lower_window(XDisplay& display, WindowId window) {
  return display.checked([&] { XLowerWindow(display.get(), window); });
}

std::expected<void, NativeError> lower_then_raise(XDisplay& display, std::span<const WindowId> lowered,
                                                  std::span<const WindowId> raised) {
  return display.checked([&] {
    // With siblings C, A, B from the bottom and lowered {A, B}, the first step gives A, C, B and
    // the second B, A, C.
    for (WindowId window : lowered) XLowerWindow(display.get(), window);
    for (WindowId window : raised) XRaiseWindow(display.get(), window);
  });
}

std::expected<void, NativeError> hide_windows(XDisplay& display, std::span<const WindowId> windows, bool destroy) {
  return display.checked([&] {
    for (WindowId window : windows) {
      XUnmapWindow(display.get(), window);
      if (destroy) XDestroyWindow(display.get(), window);
    }
  });
}

std::expected<void, NativeError> move_to_root(XDisplay& display, std::span<const WindowId> windows) {
  return display.checked([&] {
    for (WindowId window : windows) XReparentWindow(display.get(), window, display.root(), 0, 0);
  });
}

std::expected<void, NativeError> move_resize_window(XDisplay& display, WindowId window, int x, int y, int width,
                                                    int height) {
  x = std::clamp(x, -32768, 32767);
  y = std::clamp(y, -32768, 32767);
  // X rejects a zero width or height with BadValue, hence the minimum of 1; it also keeps a
  // negative size from turning huge in the unsigned cast below.
  width = std::clamp(width, 1, 32767);
  height = std::clamp(height, 1, 32767);
  return display.checked([&] {
    XMoveResizeWindow(display.get(), window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  });
}

std::expected<void, NativeError> show_window(XDisplay& display, WindowId window) {
  return display.checked([&] { XMapWindow(display.get(), window); });
}

}  // namespace vexa::x11
