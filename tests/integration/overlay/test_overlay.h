#pragma once
// A stand-in overlay for tests under Xvfb: a plain X toplevel whose input
// shape is what set_ignore_cursor_events switches, with one page window (and
// a grandchild inside it) as the non-surface children. It is offered to
// main_window_slot once per test process.

#include <gtest/gtest.h>

// After GoogleTest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/child_surface.h"
#include "platform/x11/input_shape.h"
#include "platform/x11/window_control.h"
#include "platform/x11/window_tree.h"
#include "platform/x_threads.h"
#include "overlay/overlay_state.h"
#include "overlay/overlay_window.h"
#include "overlay/surface_class.h"

namespace vexa::testing {

// Never closed: main_window_slot keeps the overlay, whose windows live on
// this connection, until the very end of the process.
inline x11::XDisplay& test_display() {
  static x11::XDisplay& display = *[] {
    platform::init_x_threads();
    auto opened = x11::XDisplay::open();
    if (!opened) std::abort();
    return new x11::XDisplay(std::move(*opened));
  }();
  return display;
}

inline x11::ChildSurface make_window(x11::WindowId parent, const std::string& class_name, x11::SurfaceRect rect = {0, 0, 64, 48}) {
  auto made = x11::create_child_surface(test_display(), parent, rect, class_name, class_name);
  EXPECT_TRUE(made) << (made ? "" : made.error().text);
  if (!made) return {};
  (void)x11::show_window(test_display(), made->id());
  return std::move(*made);
}

// Rectangles of the window's input shape, read on the overlay's connection,
// whose error trap drops the error of a window that is gone: -1 then.
inline int input_rectangles(x11::WindowId w) {
  int count = -1, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(test_display().get(), w, ShapeInput, &count, &ordering);
  if (rects) XFree(rects);
  return count;
}

inline bool is_surface(x11::WindowId w) { return child_kind(test_display(), w) == ChildKind::child_surface; }

class TestOverlay final : public OverlayWindow {
 public:
  TestOverlay()
      : toplevel(make_window(test_display().root(), "VexaTestOverlay", {0, 0, 1920, 1080})),
        page(make_window(toplevel.id(), "VexaTestPage", {0, 0, 1920, 1080})),
        page_child(make_window(page.id(), "VexaTestPageChild", {0, 0, 100, 100})) {}

  std::expected<void, std::string> set_ignore_cursor_events(bool on) override {
    const x11::WindowId window[] = {toplevel.id()};
    auto set = x11::set_input_transparent(test_display(), window, on);
    if (!set) return std::unexpected(set.error().text);
    return {};
  }
  std::expected<void, std::string> set_decorations(bool) override {
    ++decoration_calls;
    if (fail_decorations) return std::unexpected(std::string("decorations refused"));
    return {};
  }
  std::optional<x11::WindowId> native_handle() override { return toplevel.id(); }

  x11::WindowId id() const { return toplevel.id(); }

  // The overlay's direct children, top of the stacking order first.
  std::vector<x11::WindowId> children() const {
    auto all = x11::child_windows(test_display(), toplevel.id());
    return all ? std::move(*all) : std::vector<x11::WindowId>{};
  }

  std::vector<x11::WindowId> surfaces() const {
    std::vector<x11::WindowId> out;
    for (x11::WindowId w : children()) {
      if (is_surface(w)) out.push_back(w);
    }
    return out;
  }

  bool takes_input() const { return input_rectangles(toplevel.id()) > 0; }

  x11::ChildSurface toplevel;
  x11::ChildSurface page;
  x11::ChildSurface page_child;
  bool fail_decorations = false;
  int decoration_calls = 0;
};

// The one overlay of this test process, in main_window_slot.
inline TestOverlay& overlay() {
  static std::shared_ptr<TestOverlay> instance = [] {
    auto made = std::make_shared<TestOverlay>();
    main_window_slot.offer(made);
    return made;
  }();
  return *instance;
}


inline bool input_transparent(x11::WindowId w) { return input_rectangles(w) == 0; }

// Every surface lies beneath every other child of the overlay.
inline ::testing::AssertionResult surfaces_beneath_page() {
  auto order = overlay().children();
  bool seen_surface = false;
  for (x11::WindowId w : order) {
    if (is_surface(w)) {
      seen_surface = true;
    } else if (seen_surface) {
      return ::testing::AssertionFailure() << "window " << w << " lies beneath a surface";
    }
  }
  return ::testing::AssertionSuccess();
}

// The server knows the window (the overlay connection's trap drops the
// BadWindow of one that is gone).
inline bool exists(x11::WindowId w) {
  XWindowAttributes attributes;
  return w != 0 && XGetWindowAttributes(test_display().get(), w, &attributes) != 0;
}

}  // namespace vexa::testing
