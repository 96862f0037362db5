#pragma once
// Helpers shared by the X11 layer's tests: plain windows made with Xlib and
// waiting for the server or another thread to catch up.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/x11/x_display.h"

namespace vexa::x11::test {

// The program calls XInitThreads at start-up; so do the tests.
inline const bool x_threads_ready = XInitThreads() != 0;

inline XDisplay open_display() {
    auto display = XDisplay::open();
    if (!display) std::abort();
    return std::move(*display);
}

// A plain window of the given depth (24 or 32) and background (0xAARRGGBB,
// premultiplied for depth 32), not mapped.
inline Window make_window(Display* dpy, Window parent, int x, int y, int w, int h, int depth = 24,
                          unsigned long background = 0, bool override_redirect = false) {
    XVisualInfo info{};
    XMatchVisualInfo(dpy, DefaultScreen(dpy), depth, TrueColor, &info);
    XSetWindowAttributes a{};
    a.colormap = XCreateColormap(dpy, DefaultRootWindow(dpy), info.visual, AllocNone);
    a.background_pixel = background;
    a.border_pixel = 0;
    a.override_redirect = override_redirect;
    Window window = XCreateWindow(dpy, parent, x, y, w, h, 0, depth, InputOutput, info.visual,
                                  CWBackPixel | CWBorderPixel | CWColormap | CWOverrideRedirect, &a);
    XSync(dpy, False);
    return window;
}

// Polls `done` until it holds or a generous limit passes; the answer is
// whether it held. Not a speed check: the limit only keeps a broken build
// from hanging.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

}  // namespace vexa::x11::test
