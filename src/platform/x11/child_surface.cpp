/*
 * Creates a child window with its own visual, names it, and hands it back in a handle that
 * destroys it. create_child_surface() builds the window first and wraps it as soon as it exists,
 * so a later failure cleans up through the destructor. Moves and reset() empty the handle they
 * take from, which keeps one owner for each window.
 */
#include "child_surface.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace vexa::x11 {

ChildSurface::ChildSurface(ChildSurface&& other) noexcept
    : display_(std::exchange(other.display_, nullptr)), window_(std::exchange(other.window_, 0)) {}

ChildSurface& ChildSurface::operator=(ChildSurface&& other) noexcept {
  // Without this test a self-move would destroy the window it is meant to keep.
  if (this != &other) {
    reset();
    display_ = std::exchange(other.display_, nullptr);
    window_ = std::exchange(other.window_, 0);
  }
  return *this;
}

ChildSurface::~ChildSurface() { reset(); }

void ChildSurface::reset() {
  // The id is cleared first, so a second call or the destructor finds nothing to destroy.
  const WindowId window = std::exchange(window_, 0);
  if (window == 0 || !display_) return;
  (void)display_->checked([&] {
    XUnmapWindow(display_->get(), window);
    XDestroyWindow(display_->get(), window);
  });
}

std::expected<ChildSurface, NativeError> create_child_surface(XDisplay& display, WindowId parent, SurfaceRect rect,
                                                              const std::string& class_name, const std::string& name) {
  Display* dpy = display.get();
  XVisualInfo visual{};
  if (!XMatchVisualInfo(dpy, DefaultScreen(dpy), 24, TrueColor, &visual))
    return std::unexpected(NativeError{"no 24-bit TrueColor visual"});

  const int x = std::clamp(rect.x, -32768, 32767), y = std::clamp(rect.y, -32768, 32767);
  // X sizes may not be zero: a width of 0 becomes 1, and 40000 becomes 32767.
  const unsigned width = std::clamp(rect.width, 1, 32767), height = std::clamp(rect.height, 1, 32767);
  Window window = 0;
  Colormap colormap = 0;
  auto created = display.checked([&] {
    // The parent may have another depth (the overlay is 32-bit ARGB), so
    // the visual, colormap and border pixel are all given explicitly.
    XSetWindowAttributes attributes{};
    colormap = XCreateColormap(dpy, DefaultRootWindow(dpy), visual.visual, AllocNone);
    attributes.colormap = colormap;
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    window = XCreateWindow(dpy, parent, x, y, width, height, 0, 24, InputOutput, visual.visual,
                           CWBackPixel | CWBorderPixel | CWColormap, &attributes);
  });
  // The window keeps its colormap as long as it needs it; ours can go.
  XFreeColormap(dpy, colormap);
  if (!created) {
    // Xlib picks the id before the server answers, so it is set even when the creation failed.
    if (window) (void)display.checked([&] { XDestroyWindow(dpy, window); });
    return std::unexpected(created.error());
  }
  ChildSurface surface(display, window);

  // XClassHint takes writable C strings, hence the copies with their own terminators.
  std::vector<char> res_name(class_name.begin(), class_name.end()), res_class = res_name;
  res_name.push_back('\0');
  res_class.push_back('\0');
  XClassHint hint{res_name.data(), res_class.data()};
  auto named = display.checked([&] {
    XSetClassHint(dpy, window, &hint);
    XStoreName(dpy, window, name.c_str());
  });
  // Leaving here destroys the window through surface.
  if (!named) return std::unexpected(named.error());
  return surface;
}

}  // namespace vexa::x11
