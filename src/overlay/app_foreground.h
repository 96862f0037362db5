#pragma once
// Whether a window of this program is the one the user works in: the keyboard
// hook acts only then.

#include "overlay.h"
#include "platform/x11/window_id.h"
#include "platform/x11/x_display.h"

namespace vexa {

// In this order: false while the file dialog is open (dialog_open); false
// when the overlay is not open or there is no foreground window; true when the
// foreground window is the overlay, lies inside it, or has the overlay as its
// top-level ancestor; otherwise true exactly when its _NET_WM_PID is this
// process (so the launcher counts too). A failed X query counts as "no".
// X has no system dialog or menu classes to pass over: our own file dialog is
// covered by dialog_open, and menus are override-redirect popups that never
// become the active window.
// Uses the calling thread's own X connection; false when there is none.
bool app_is_foreground(const Overlay& overlay);

// The same tests with a given connection and overlay window (0: none).
bool app_is_foreground(const Overlay& overlay, x11::XDisplay& display, x11::WindowId overlay_window);

}  // namespace vexa
