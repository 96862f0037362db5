/*
 * Sorts a window by its X class name; an unreadable class gives nothing, while an unfamiliar one
 * gives ChildKind::other.
 */
#include "surface_class.h"

#include "platform/x11/window_tree.h"

namespace vexa {

std::optional<ChildKind> child_kind(x11::XDisplay& display, x11::WindowId window) {
  auto name = x11::window_class_name(display, window);
  if (!name) return std::nullopt;
  if (*name == kChildSurfaceClass) return ChildKind::child_surface;
  if (*name == kDropZoneClass) return ChildKind::drop_zone;
  return ChildKind::other;
}

}  // namespace vexa
