#pragma once
// Reading the X server the program draws on, from a connection of the test's
// own: windows, their properties, geometry, stacking, input shapes and
// pixels; and the close request a window manager would send.

// Include after GoogleTest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace vexa::test_support {

struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned long> values;  // 0xRRGGBB, row by row
  unsigned long at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

class XConnection {
 public:
  XConnection();  // to $DISPLAY; get() is null when that fails
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  Display* get() const { return d_; }

  // The 32-bit items of property `name` of `type` (AnyPropertyType for any).
  std::vector<unsigned long> cardinals(::Window window, const char* name, Atom type) const;
  // Mapped top-level windows (children of the root), bottom of the stacking
  // order first: menus and other popups among them.
  std::vector<::Window> mapped_toplevels() const;
  // Mapped top-level windows whose _NET_WM_PID is `pid`.
  std::vector<::Window> mapped_windows_of(pid_t pid) const;
  // The mapped top-level window whose WM_NAME is `title`, or 0.
  ::Window mapped_window_named(const std::string& title) const;
  // The window's direct children, top of the stacking order first.
  std::vector<::Window> children_top_first(::Window parent) const;
  // The window that `window` is a transient of (WM_TRANSIENT_FOR), or 0.
  ::Window transient_for(::Window window) const;
  // Whether _NET_WM_STATE holds the atom `state` ("_NET_WM_STATE_MODAL").
  bool has_wm_state(::Window window, const char* state) const;
  // The window that has the keyboard focus (XGetInputFocus).
  ::Window input_focus() const;
  // Whether WM_CLASS's class part is `res_class`.
  bool has_class(::Window window, const char* res_class) const;
  // Rectangles of the window's input shape; -1 when the shape cannot be read.
  int input_rectangles(::Window window) const;
  XWindowAttributes attributes(::Window window) const;
  // The window's top left corner on the root window.
  std::pair<int, int> root_position(::Window window) const;
  Pixels grab(::Window window, int x, int y, int width, int height) const;

  // Asks `window` to close, as a window manager's close button does
  // (WM_PROTOCOLS / WM_DELETE_WINDOW), and flushes.
  void request_close(::Window window) const;

 private:
  Display* d_;
};

}  // namespace vexa::test_support
