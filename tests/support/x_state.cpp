/*
 * Answers a test's questions about windows over one X connection, asking the server anew at each
 * call and keeping no copy of window state. The constructor installs an error hook, so reading a
 * window that has vanished gives an empty, zero or -1 result instead of ending the process.
 * Property readers share `cardinals`, and the searches by owner or title start from
 * `mapped_toplevels`. The methods use the display without checking it, so `get()` must be non-null
 * before they are called.
 */
#include "x_state.h"

#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstring>

// From <X11/Xlibint.h>, which does not compile as C++: the per-connection hook
// that Xlib consults before the process-wide error handler.
extern "C" {
using XWireToErrorProc = Bool (*)(Display*, XErrorEvent*, xError*);
extern XWireToErrorProc XESetWireToError(Display*, int, XWireToErrorProc);
}

namespace vexa::test_support {

namespace {

// The program's windows come and go while a test reads them, so any read may
// name a window that is already gone. Xlib's default handler would end the
// test process on that BadWindow; on this connection an error only makes the
// call fail, and each reader answers its "cannot read" value.
Bool ignore_error(Display*, XErrorEvent*, xError*) { return False; }

}  // namespace

XConnection::XConnection() : d_(XOpenDisplay(nullptr)) {
  if (!d_) return;
  // Code 0 means success, so the hook covers 1 to 255, the remaining values of the one-byte error
  // code, extension errors included.
  for (int code = 1; code < 256; ++code) XESetWireToError(d_, code, ignore_error);
}

XConnection::~XConnection() {
  if (d_) XCloseDisplay(d_);
}

std::vector<unsigned long> XConnection::cardinals(::Window window, const char* name, Atom type) const {
  Atom actual;
  int format;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  if (XGetWindowProperty(d_, window, XInternAtom(d_, name, False), 0, 1 << 20, False, type, &actual, &format, &count,
                         &rest, &data) == Success &&
      data && format == 32) {
    // Xlib hands format-32 items over as an array of unsigned long, even where long is 64 bits
    // wide, so a cast to a 32-bit type would misread them.
    auto* values = reinterpret_cast<unsigned long*>(data);
    out.assign(values, values + count);
  }
  if (data) XFree(data);
  return out;
}

std::vector<::Window> XConnection::mapped_toplevels() const {
  ::Window root, parent, *children = nullptr;
  unsigned int n = 0;
  std::vector<::Window> out;
  XQueryTree(d_, DefaultRootWindow(d_), &root, &parent, &children, &n);
  for (unsigned int i = 0; i < n; ++i) {
    XWindowAttributes a;
    // A window can go away between the tree query and this call, which then returns 0 and leaves
    // it out of the list.
    if (XGetWindowAttributes(d_, children[i], &a) && a.map_state == IsViewable) out.push_back(children[i]);
  }
  if (children) XFree(children);
  return out;
}

std::vector<::Window> XConnection::mapped_windows_of(pid_t pid) const {
  std::vector<::Window> out;
  for (::Window w : mapped_toplevels()) {
    auto owner = cardinals(w, "_NET_WM_PID", XA_CARDINAL);
    if (!owner.empty() && static_cast<pid_t>(owner[0]) == pid) out.push_back(w);
  }
  return out;
}

::Window XConnection::mapped_window_named(const std::string& title) const {
  for (::Window w : mapped_toplevels()) {
    XTextProperty name;
    if (!XGetWMName(d_, w, &name)) continue;
    char** list = nullptr;
    int count = 0;
    // A positive result counts characters that could not be converted, so such a title is no
    // match. `count` is checked before `list[0]` is read.
    const bool match =
        Xutf8TextPropertyToTextList(d_, &name, &list, &count) == Success && count > 0 && title == list[0];
    if (list) XFreeStringList(list);
    XFree(name.value);
    if (match) return w;
  }
  return 0;
}

std::vector<::Window> XConnection::children_top_first(::Window parent) const {
  ::Window root = 0, up = 0, *list = nullptr;
  unsigned count = 0;
  std::vector<::Window> out;
  if (XQueryTree(d_, parent, &root, &up, &list, &count) && list) out.assign(list, list + count);
  if (list) XFree(list);
  // XQueryTree lists children from the bottom of the stack up.
  std::reverse(out.begin(), out.end());
  return out;
}

::Window XConnection::transient_for(::Window window) const {
  ::Window owner = 0;
  return XGetTransientForHint(d_, window, &owner) ? owner : 0;
}

bool XConnection::has_wm_state(::Window window, const char* state) const {
  const auto states = cardinals(window, "_NET_WM_STATE", XA_ATOM);
  return std::find(states.begin(), states.end(), XInternAtom(d_, state, False)) != states.end();
}

::Window XConnection::input_focus() const {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(d_, &focus, &revert);
  return focus;
}

bool XConnection::has_class(::Window window, const char* res_class) const {
  XClassHint hint{};
  if (!XGetClassHint(d_, window, &hint)) return false;
  const bool match = hint.res_class && std::strcmp(hint.res_class, res_class) == 0;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return match;
}

int XConnection::input_rectangles(::Window window) const {
  // An empty input shape and a failed read both come back as a null pointer. The count tells them
  // apart: it becomes 0 for the empty shape and keeps its -1 on failure.
  int count = -1, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(d_, window, ShapeInput, &count, &ordering);
  if (rects) XFree(rects);
  return count;
}

XWindowAttributes XConnection::attributes(::Window window) const {
  XWindowAttributes a{};
  XGetWindowAttributes(d_, window, &a);
  return a;
}

std::pair<int, int> XConnection::root_position(::Window window) const {
  int x = 0, y = 0;
  ::Window child;
  XTranslateCoordinates(d_, window, DefaultRootWindow(d_), 0, 0, &x, &y, &child);
  return {x, y};
}

Pixels XConnection::grab(::Window window, int x, int y, int width, int height) const {
  Pixels out;
  XImage* image = XGetImage(d_, window, x, y, width, height, AllPlanes, ZPixmap);
  // XGetImage fails for an unmapped window, for example; the caller then gets width 0 and no
  // values.
  if (!image) return out;
  out.width = width;
  out.height = height;
  out.values.reserve(static_cast<std::size_t>(width) * height);
  // The mask drops the bits above the colour, so a depth-32 pixel 0x80102030 is stored as
  // 0x102030. Rows are the outer loop because `Pixels::at` looks up y * width + x.
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) out.values.push_back(XGetPixel(image, col, row) & 0xFFFFFF);
  XDestroyImage(image);
  return out;
}

void XConnection::request_close(::Window window) const {
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(d_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(d_, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(d_, window, False, NoEventMask, &close);
  // No reply is awaited here, so without the flush the request could stay in Xlib's buffer.
  XFlush(d_);
}

}  // namespace vexa::test_support
