/*
 * Applies stacking, input transparency and hiding to whole lists of tile surfaces, handing each
 * list to the X layer in one call. An empty list returns before any X call. Removing strays is the
 * one operation that must first find its windows, by listing the parent's children and comparing
 * their class.
 */
#include "layering.h"

#include <algorithm>
#include <vector>

#include "platform/x11/input_shape.h"
#include "platform/x11/window_control.h"
#include "platform/x11/window_tree.h"

namespace vexa {

void stack_beneath_siblings(x11::XDisplay& display, std::span<const x11::WindowId> top_first) {
  if (top_first.empty()) return;
  (void)x11::lower_then_raise(display, top_first, {});
}

void set_surfaces_transparent(x11::XDisplay& display, std::span<const x11::WindowId> surfaces, bool on) {
  if (surfaces.empty()) return;
  (void)x11::set_input_transparent(display, surfaces, on);
}

void hide_windows(x11::XDisplay& display, std::span<const x11::WindowId> surfaces) {
  if (surfaces.empty()) return;
  (void)x11::hide_windows(display, surfaces, false);
}

void remove_stray_surfaces(x11::XDisplay& display, x11::WindowId parent, std::span<const x11::WindowId> keep) {
  auto children = x11::child_windows(display, parent);
  if (!children) return;
  std::vector<x11::WindowId> gone;
  for (x11::WindowId window : *children) {
    // The program's own surfaces need no class read: on a server busy with
    // the videos each read is a round trip.
    if (std::ranges::find(keep, window) != keep.end()) continue;
    auto name = x11::window_class_name(display, window);
    if (!name) continue;  // gone meanwhile
    // Children of another class, such as the page's windows, are left alone.
    if (*name == kChildSurfaceClass) gone.push_back(window);
  }
  // The last argument true destroys the windows too; hide_windows above passes false and only
  // unmaps them.
  if (!gone.empty()) (void)x11::hide_windows(display, gone, true);
}

}  // namespace vexa
