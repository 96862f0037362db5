/*
 * Sorts the windows under a parent by class and restacks, hides, destroys or reshapes the matching
 * ones. Each operation fetches the calling thread's display, collects the descendants into a list
 * of its own, then tests and treats them one at a time. Nothing is remembered between calls, so a
 * window that appears after the list was taken waits for the next call.
 */
#include "layering.h"

#include <algorithm>

#include "platform/x11/input_shape.hpp"
#include "platform/x11/window_control.hpp"
#include "platform/x11/window_tree.hpp"
#include "surface_class.h"
#include "x_connection.h"

namespace vexa {

namespace {

// Descendants of `parent` top first; empty when `parent` cannot be walked.
std::vector<x11::WindowId> descendants(x11::XDisplay& display, x11::WindowId parent) {
  auto windows = x11::enum_child_windows(display, parent);
  return windows ? std::move(*windows) : std::vector<x11::WindowId>{};
}

// The destroy is tried whatever the hide answered.
void hide_and_destroy(x11::XDisplay& display, x11::WindowId window) {
  (void)x11::hide_window(display, window);
  (void)x11::destroy_window(display, window);
}

}  // namespace

void set_child_surfaces_transparent(x11::WindowId parent, bool on) {
  x11::XDisplay* display = thread_x_display();
  if (!display) return;
  for (x11::WindowId window : descendants(*display, parent)) {
    if (is_child_surface(*display, window)) (void)x11::set_input_transparent(*display, window, on);
  }
}

void push_child_surfaces_to_bottom(x11::WindowId parent) {
  x11::XDisplay* display = thread_x_display();
  if (!display) return;
  for (x11::WindowId window : descendants(*display, parent)) {
    // With A above B, A is lowered first and B then goes beneath it, so A is still above B.
    if (is_child_surface(*display, window)) (void)x11::lower_window(*display, window);
  }
}

void raise_non_surface_children(x11::WindowId parent) {
  x11::XDisplay* display = thread_x_display();
  if (!display) return;
  // The whole walk first, then the raises: raising while walking would change
  // the order still to be walked.
  std::vector<x11::WindowId> others;
  for (x11::WindowId window : descendants(*display, parent)) {
    if (!is_child_surface(*display, window)) others.push_back(window);
  }
  // With P above Q, P is raised first and Q then lands on top of it.
  for (x11::WindowId window : others) (void)x11::raise_window(*display, window);
}

void hide_child_surfaces(x11::WindowId parent) {
  x11::XDisplay* display = thread_x_display();
  if (!display) return;
  for (x11::WindowId window : descendants(*display, parent)) {
    if (is_child_surface(*display, window)) (void)x11::hide_window(*display, window);
  }
}

// An empty `keep` removes every child surface found, so the caller's list must already hold each
// surface still in use.
void destroy_orphan_child_surfaces(x11::WindowId parent, const std::vector<x11::WindowId>& keep) {
  x11::XDisplay* display = thread_x_display();
  if (!display) return;
  for (x11::WindowId window : descendants(*display, parent)) {
    // Destroying a window also destroys its subwindows, so a later entry of the list may be gone
    // by now; the class test then fails and it is skipped.
    if (!is_child_surface(*display, window)) continue;
    if (std::find(keep.begin(), keep.end(), window) != keep.end()) continue;
    hide_and_destroy(*display, window);
  }
}

void destroy_drop_zones(x11::WindowId parent) {
  x11::XDisplay* display = thread_x_display();
  if (!display) return;
  for (x11::WindowId window : descendants(*display, parent)) {
    if (!is_drop_zone(*display, window)) continue;
    (void)x11::hide_window(*display, window);
    if (x11::is_window(*display, window)) (void)x11::destroy_window(*display, window);
  }
}

}  // namespace vexa
