#pragma once
// Windows that a test makes on the X server itself, and connections to it
// opened as the program opens its own.

// Include after GoogleTest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

#include <string>

#include "platform/x11/child_surface.h"
#include "platform/x11/x_display.h"

namespace vexa::test_support {

// A new connection, after the X threads set-up the program does at start-up;
// aborts when there is no display.
x11::XDisplay open_display();

// One connection for the whole process, never closed: for windows that
// process-wide slots keep until the very end.
x11::XDisplay& test_display();

// A plain window of the given depth (24 or 32) and background (0xAARRGGBB,
// premultiplied for depth 32), not mapped.
::Window make_window(Display* dpy, ::Window parent, int x, int y, int w, int h, int depth = 24,
                     unsigned long background = 0, bool override_redirect = false);

// A child window made as the program makes its surfaces, of class
// `class_name`, shown, on test_display(); empty (and a test failure) when it
// could not be made.
x11::ChildSurface shown_surface(x11::WindowId parent, const std::string& class_name,
                                x11::SurfaceRect rect = {0, 0, 64, 48});

}  // namespace vexa::test_support
