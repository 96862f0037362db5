/*
 * Opens X connections and creates windows for tests. Thread set-up runs before each open, and
 * `test_display` holds on to one such connection, on which `shown_surface` makes its windows,
 * while `make_window` works on whichever connection it is given.
 */
#include <gtest/gtest.h>

#include "x_windows.h"  // after GoogleTest: Xlib defines macros such as None and Bool

#include <X11/Xutil.h>

#include <cstdlib>

#include "platform/x11/window_control.h"
#include "platform/x11/x_threads.h"

namespace vexa::test_support {

x11::XDisplay open_display() {
  x11::init_x_threads();
  auto display = x11::XDisplay::open();
  if (!display) std::abort();
  return std::move(*display);
}

x11::XDisplay& test_display() {
  // The object is allocated and not deleted, so no destructor closes the connection at process
  // exit.
  static x11::XDisplay& display = *new x11::XDisplay(open_display());
  return display;
}

::Window make_window(Display* dpy, ::Window parent, int x, int y, int w, int h, int depth, unsigned long background,
                     bool override_redirect) {
  XVisualInfo info{};
  XMatchVisualInfo(dpy, DefaultScreen(dpy), depth, TrueColor, &info);
  XSetWindowAttributes a{};
  // A window whose depth differs from its parent's cannot inherit the colormap or border, so both
  // are set here; otherwise creation would fail with BadMatch.
  a.colormap = XCreateColormap(dpy, DefaultRootWindow(dpy), info.visual, AllocNone);
  a.background_pixel = background;
  a.border_pixel = 0;
  a.override_redirect = override_redirect;
  ::Window window = XCreateWindow(dpy, parent, x, y, w, h, 0, depth, InputOutput, info.visual,
                                  CWBackPixel | CWBorderPixel | CWColormap | CWOverrideRedirect, &a);
  // Waits until the server has handled the creation, so another connection can use the id at once.
  XSync(dpy, False);
  return window;
}

x11::ChildSurface shown_surface(x11::WindowId parent, const std::string& class_name, x11::SurfaceRect rect) {
  auto made = x11::create_child_surface(test_display(), parent, rect, class_name, class_name);
  EXPECT_TRUE(made) << (made ? "" : made.error().text);
  if (!made) return {};
  (void)x11::show_window(test_display(), made->id());
  return std::move(*made);
}

}  // namespace vexa::test_support
