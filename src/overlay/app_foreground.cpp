/*
 * Decides whether the user is working in this program, starting with a plain flag and an id
 * comparison and going on to the window tree and the process id only when those settle nothing.
 */
#include "app_foreground.h"

#include <unistd.h>

#include "platform/x11/foreground.h"
#include "platform/x11/window_tree.h"
#include "platform/x11/x_threads.h"

namespace vexa {

bool app_is_foreground(const Overlay& overlay_state, x11::XDisplay& display, x11::WindowId overlay) {
  if (overlay_state.dialog_open.load()) return false;
  auto fg = x11::foreground_window(display);
  if (overlay == 0 || !fg || *fg == 0) return false;
  if (*fg == overlay) return true;
  if (auto child = x11::is_child(display, overlay, *fg); child && *child) return true;
  if (auto top = x11::root_ancestor(display, *fg); top && *top == overlay) return true;
  auto pid = x11::window_pid(display, *fg);
  if (!pid || *pid == 0) return false;
  return *pid == static_cast<std::uint32_t>(getpid());
}

bool app_is_foreground(const Overlay& overlay) {
  // The dialog flag comes first, before any X traffic.
  if (overlay.dialog_open.load()) return false;
  // An overlay that is not open is passed as window 0, which the other overload answers with false
  // even when another window of this process is in the foreground.
  const Overlay::Opened* opened = overlay.opened();
  x11::XDisplay* display = x11::thread_x_display();
  if (!display) return false;
  return app_is_foreground(overlay, *display, opened ? opened->xid : 0);
}

}  // namespace vexa
