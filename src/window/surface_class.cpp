/*
 * Compares a window's class with a fixed name through has_window_class, asking again on each call
 * and keeping no answer.
 */
#include "surface_class.h"

#include <string>

#include "platform/x11/window_tree.hpp"

namespace vexa {

bool is_child_surface(x11::XDisplay& display, x11::WindowId window) {
  return x11::has_window_class(display, window, std::string(kChildSurfaceClass));
}

bool is_drop_zone(x11::XDisplay& display, x11::WindowId window) {
  return x11::has_window_class(display, window, std::string(kDropZoneClass));
}

}  // namespace vexa
