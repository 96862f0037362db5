/*
 * Finds a process's window by process id and class, and sets a window's icon property. The search
 * starts below the root and goes depth first: window_pid and has_class test a window, and
 * children_top_first supplies the next level. These helpers call Xlib directly and rely on the
 * error trap that find_process_window holds around the whole walk.
 */
#include "wm_icon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vexa::x11 {
namespace {

// Gives no value when the property is missing, empty or of another type; an empty optional equals
// no pid, so search passes over such a window.
std::optional<std::uint32_t> window_pid(Display* display, Window window, Atom pid_atom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
      Success) {
    return std::nullopt;
  }
  std::optional<std::uint32_t> pid;
  if (data != nullptr && type == XA_CARDINAL && format == 32 && count == 1) {
    // Format-32 data comes as longs, whatever the size of long.
    pid = static_cast<std::uint32_t>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr) {
    XFree(data);
  }
  return pid;
}

bool has_class(Display* display, Window window, std::string_view window_class) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) {
    return false;
  }
  const bool same = hint.res_class != nullptr && window_class == hint.res_class;
  // Xlib allocates the two strings separately, so each is freed on its own, after the comparison
  // has read res_class.
  if (hint.res_name != nullptr) {
    XFree(hint.res_name);
  }
  if (hint.res_class != nullptr) {
    XFree(hint.res_class);
  }
  return same;
}

std::vector<Window> children_top_first(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> list;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children) {
    // X lists the bottom of the stacking order first.
    list.assign(children, children + count);
    std::reverse(list.begin(), list.end());
  }
  if (children != nullptr) {
    XFree(children);
  }
  return list;
}

std::optional<Window> search(Display* display, Window window, std::uint32_t pid, std::string_view window_class,
                             Atom pid_atom) {
  for (Window child : children_top_first(display, window)) {
    // The pid is tested first, so the class is queried only for windows of the right process. A
    // matching child is returned before its own descendants are looked at.
    if (window_pid(display, child, pid_atom) == pid && has_class(display, child, window_class)) {
      return child;
    }
    if (auto found = search(display, child, pid, window_class, pid_atom)) {
      return found;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<WindowId> find_process_window(XDisplay& display, std::uint32_t pid, std::string_view window_class) {
  Display* dpy = display.get();
  const Atom pid_atom = XInternAtom(dpy, "_NET_WM_PID", False);
  std::optional<Window> found;
  // A window destroyed during the walk makes its queries fail; the trap
  // keeps that from ending the process, and the walk goes on.
  (void)display.checked([&] { found = search(dpy, display.root(), pid, window_class, pid_atom); });
  return found;
}

std::expected<void, NativeError> set_wm_icon(XDisplay& display, WindowId window, std::uint32_t width,
                                             std::uint32_t height, std::span<const std::uint8_t> rgba) {
  std::vector<unsigned long> data;
  data.reserve(2 + static_cast<std::size_t>(width) * height);
  data.push_back(width);
  data.push_back(height);
  // Takes whole pixels only. The bound adds to i because size() - 3 would wrap around for an empty
  // span.
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const unsigned long r = rgba[i];
    const unsigned long g = rgba[i + 1];
    const unsigned long b = rgba[i + 2];
    const unsigned long a = rgba[i + 3];
    // RGBA bytes become one ARGB number: 0x11, 0x22, 0x33, 0xFF gives 0xFF112233.
    data.push_back((a << 24) | (r << 16) | (g << 8) | b);
  }
  Display* dpy = display.get();
  return display.checked([&] {
    const Atom icon_atom = XInternAtom(dpy, "_NET_WM_ICON", False);
    // For format 32 Xlib reads an array of longs, even where a long has 64 bits, hence the element
    // type of data. The length counts elements, not bytes: 4 for a 2 by 1 icon.
    XChangeProperty(dpy, window, icon_atom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  });
}

}  // namespace vexa::x11
