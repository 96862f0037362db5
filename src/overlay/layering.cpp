#include "layering.h"

#include <algorithm>
#include <optional>

#include "platform/x11/input_shape.h"
#include "platform/x11/window_control.h"
#include "platform/x11/window_tree.h"
#include "surface_class.h"
#include "tile_surface_list.h"
#include "platform/x11/thread_display.h"

namespace vexa {

namespace {

struct Child {
  x11::WindowId window;
  ChildKind kind;
};

bool contains(std::span<const x11::WindowId> windows, x11::WindowId window) {
  return std::ranges::find(windows, window) != windows.end();
}

// The direct children of `parent` that still exist, top first, each with its
// kind. The program's own surfaces (the live list and `known`) cost no class
// read: on a server busy with the videos each read is a round trip.
std::vector<Child> overlay_children(x11::XDisplay& display, x11::WindowId parent,
                                    std::span<const x11::WindowId> known = {}) {
  std::vector<Child> out;
  auto children = x11::child_windows(display, parent);
  if (!children) return out;
  const std::vector<x11::WindowId> listed = child_surface_snapshot();
  for (x11::WindowId window : *children) {
    if (contains(listed, window) || contains(known, window)) {
      out.push_back({window, ChildKind::child_surface});
    } else if (std::optional<ChildKind> kind = child_kind(display, window)) {
      out.push_back({window, *kind});
    }
  }
  return out;
}

std::vector<x11::WindowId> of_kind(const std::vector<Child>& children, ChildKind kind) {
  std::vector<x11::WindowId> out;
  for (const Child& child : children) {
    if (child.kind == kind) out.push_back(child.window);
  }
  return out;
}

// Where the children end, top first, and the requests that get them there:
// the surfaces each lowered in turn, then the others each raised in turn.
void restack(x11::XDisplay& display, const std::vector<Child>& children, std::span<const x11::WindowId> lowest) {
  std::vector<x11::WindowId> current, others, surfaces, bottom;
  for (const Child& child : children) {
    current.push_back(child.window);
    if (child.kind != ChildKind::child_surface) {
      others.push_back(child.window);
    } else if (!contains(lowest, child.window)) {
      surfaces.push_back(child.window);
    }
  }
  for (x11::WindowId window : lowest) {
    if (contains(current, window) && !contains(bottom, window)) bottom.push_back(window);
  }
  surfaces.insert(surfaces.end(), bottom.begin(), bottom.end());
  // Raising the others one by one from the top down reverses their order.
  std::vector<x11::WindowId> target(others.rbegin(), others.rend());
  target.insert(target.end(), surfaces.begin(), surfaces.end());
  if (target == current) return;
  (void)x11::lower_then_raise(display, surfaces, others);
}

}  // namespace

void change_child_windows(x11::WindowId parent, const ChildWindowsChange& change) {
  x11::XDisplay* display = thread_x_display();
  if (!display) return;
  std::vector<x11::WindowId> known = change.lowest;
  if (change.keep) known.insert(known.end(), change.keep->begin(), change.keep->end());
  std::vector<Child> children = overlay_children(*display, parent, known);

  // Every window that goes, in one batch; the rest stay in `children`.
  std::vector<x11::WindowId> gone;
  std::erase_if(children, [&](const Child& child) {
    const bool goes = (change.remove_drop_zones && child.kind == ChildKind::drop_zone) ||
                      (change.keep && child.kind == ChildKind::child_surface && !contains(*change.keep, child.window));
    if (goes) gone.push_back(child.window);
    return goes;
  });
  if (!gone.empty()) (void)x11::hide_windows(*display, gone, true);

  if (change.transparent) {
    const auto surfaces = of_kind(children, ChildKind::child_surface);
    if (!surfaces.empty()) (void)x11::set_input_transparent(*display, surfaces, *change.transparent);
  }
  if (change.restack) restack(*display, children, change.lowest);
}

void set_child_surfaces_transparent(x11::WindowId parent, bool on) {
  change_child_windows(parent, {.transparent = on});
}

void raise_non_surface_children(x11::WindowId parent, std::span<const x11::WindowId> lowest) {
  change_child_windows(parent, {.restack = true, .lowest = {lowest.begin(), lowest.end()}});
}

void hide_child_surfaces(x11::WindowId parent) {
  x11::XDisplay* display = thread_x_display();
  if (!display) return;
  const auto surfaces = of_kind(overlay_children(*display, parent), ChildKind::child_surface);
  if (!surfaces.empty()) (void)x11::hide_windows(*display, surfaces, false);
}

void destroy_orphan_child_surfaces(x11::WindowId parent, const std::vector<x11::WindowId>& keep) {
  change_child_windows(parent, {.keep = keep});
}

void destroy_drop_zones(x11::WindowId parent) {
  change_child_windows(parent, {.remove_drop_zones = true});
}

}  // namespace vexa
