#pragma once
// A stand-in overlay window for tests under Xvfb: a plain X toplevel whose
// input shape is what set_ignore_cursor_events switches, with one page window
// (and a grandchild inside it) as the non-surface children. The process's
// one Overlay adopts it, its events recorded instead of sent.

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
#include "overlay/layering.h"
#include "overlay/overlay.h"
#include "x_windows.h"
#include "overlay/overlay_window.h"
#include "recorded_page_events.h"

namespace vexa::testing {

// Never closed (test_display): the overlay, whose windows live on that
// connection, is kept until the very end of the process.
using test_support::shown_surface;
using test_support::test_display;

inline bool is_surface(x11::WindowId w) {
  auto name = x11::window_class_name(test_display(), w);
  return name && *name == kChildSurfaceClass;
}

// Rectangles of the window's input shape, read on the overlay's connection,
// whose error trap drops the error of a window that is gone: -1 then.
inline int input_rectangles(x11::WindowId w) {
  int count = -1, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(test_display().get(), w, ShapeInput, &count, &ordering);
  if (rects) XFree(rects);
  return count;
}

class TestOverlay final : public OverlayWindow {
 public:
  TestOverlay()
      : toplevel(shown_surface(test_display().root(), "VexaTestOverlay", {0, 0, 1920, 1080})),
        page(shown_surface(toplevel.id(), "VexaTestPage", {0, 0, 1920, 1080})),
        page_child(shown_surface(page.id(), "VexaTestPageChild", {0, 0, 100, 100})) {}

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

struct TestOverlays {
  std::shared_ptr<TestOverlay> window = std::make_shared<TestOverlay>();
  test_support::RecordedPageEvents* events = nullptr;
  std::shared_ptr<Overlay> overlay = [this] {
    auto recorded = std::make_unique<test_support::RecordedPageEvents>();
    events = recorded.get();
    auto made = std::make_shared<Overlay>(std::move(recorded));
    made->adopt(window, window->id(), 1.0, ScreenRect{0, 0, 1920, 1080}, std::nullopt);
    return made;
  }();
};

inline TestOverlays& test_overlays() {
  static TestOverlays overlays;
  return overlays;
}

// The stand-in window of this test process's overlay.
inline TestOverlay& overlay() { return *test_overlays().window; }
// The process's overlay, open on the stand-in window.
inline Overlay& the_overlay() { return *test_overlays().overlay; }
// What the overlay told its page.
inline test_support::RecordedPageEvents& page_events() { return *test_overlays().events; }

// The overlay's surfaces in creation: the tile surfaces the program knows
// without a tile.
inline void set_opening_surfaces(std::vector<x11::WindowId> surfaces) {
  *the_overlay().tiles()->opening_surfaces.lock() = std::move(surfaces);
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
