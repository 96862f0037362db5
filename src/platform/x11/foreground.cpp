/*
 * Answers which window has the user's attention and which process a window names as its own, from
 * window properties. Both functions read one 32-bit item through read_cardinal(), which keeps an X
 * error apart from a property that is absent; foreground_window() alone has a second source, the
 * input focus.
 */
#include "foreground.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>

namespace vexa::x11 {
namespace {

// One 32-bit item of a property; nullopt when the property is absent or has
// another type or format.
std::expected<std::optional<unsigned long>, NativeError> read_cardinal(XDisplay& display, WindowId window,
                                                                       const char* name, Atom type) {
  Atom property = XInternAtom(display.get(), name, False);
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  int status = 0;
  auto result = display.checked([&] {
    status =
        XGetWindowProperty(display.get(), window, property, 0, 1, False, type, &actual, &format, &items, &after, &data);
  });
  std::optional<unsigned long> value;
  if (result && status == Success && actual == type && format == 32 && items == 1 && data)
    value = *reinterpret_cast<unsigned long*>(data);  // Xlib hands format 32 out as longs
  // Freed before either return, also when the type or format did not match.
  if (data) XFree(data);
  if (!result) return std::unexpected(result.error());
  return value;
}

}  // namespace

std::expected<WindowId, NativeError> foreground_window(XDisplay& display) {
  auto active = read_cardinal(display, display.root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  if (!active) return std::unexpected(active.error());
  // A published 0 is a value too: it is returned as is, and the focus is not asked.
  if (*active) return static_cast<WindowId>(**active);

  Window focus = None;
  int revert = 0;
  auto result = display.checked([&] { XGetInputFocus(display.get(), &focus, &revert); });
  if (!result) return std::unexpected(result.error());
  if (focus == None || focus == PointerRoot) return WindowId{0};
  return static_cast<WindowId>(focus);
}

std::expected<std::uint32_t, NativeError> window_pid(XDisplay& display, WindowId window) {
  auto pid = read_cardinal(display, window, "_NET_WM_PID", XA_CARDINAL);
  if (!pid) return std::unexpected(pid.error());
  // An absent property becomes 0 here, while an X error was returned above.
  return static_cast<std::uint32_t>(pid->value_or(0));
}

}  // namespace vexa::x11
