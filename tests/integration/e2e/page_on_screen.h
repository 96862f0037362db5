#pragma once
// Whether what a window's page draws reaches the screen: the root window's
// pixels compared with WebKit's own rendering of the page, over a solid
// wallpaper of the test's (or black, where no compositing manager blends the
// page's transparent parts with what lies beneath).

#include "overlay_page.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include "x_state.h"  // after GoogleTest: Xlib defines macros such as None and Bool

#include <string>
#include <vector>

namespace vexa::e2e {

// Fills the root window with `rgb` and names it the desktop's wallpaper
// (_XROOTPMAP_ID), which a compositing manager paints beneath all windows.
void set_solid_wallpaper(const test_support::XConnection& x, unsigned long rgb);

// Whether a compositing manager runs on the default screen.
bool compositing_manager_running(const test_support::XConnection& x);

struct PageCheck {
  unsigned long wallpaper = 0;
  // Elements whose drawn pixels must be on screen, every match of each.
  std::vector<std::string> selectors;
  // Native windows beneath the page (tile surfaces), in the page's pixels:
  // there only pixels the page draws (nearly) opaque are compared.
  std::vector<Rect> beneath = {};
};

// Compares the screen with the page of `window` until the screen has caught
// up with it: the whole page, and each element of `check.selectors` on its
// own, must match in all but a few of their pixels (antialiasing). Fails
// with the regions that never do, and leaves the screen's picture and the
// page's in the test's temporary folder.
::testing::AssertionResult page_on_screen(platform::Window window, const test_support::XConnection& x,
                                          const PageCheck& check);

}  // namespace vexa::e2e
