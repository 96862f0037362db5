#include "key_events.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace vexa::x11 {
namespace {

KeyEvent to_key_event(XKeyEvent& key) {
    KeyEvent out;
    out.keysym = static_cast<Keysym>(XLookupKeysym(&key, 0));
    out.pressed = key.type == KeyPress;
    out.injected = key.send_event != False;
    out.shift = key.state & ShiftMask;
    out.control = key.state & ControlMask;
    out.alt = key.state & Mod1Mask;
    out.window = key.window;
    return out;
}

}  // namespace

KeyEventReader::KeyEventReader(XDisplay& display) : display_(display) {
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_.get(), True, &supported);
    detectable_repeat_ = supported;
}

std::optional<KeyEvent> KeyEventReader::next(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    Display* dpy = display_.get();
    for (;;) {
        auto left = timeout.count() < 0 ? timeout
                                        : std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (timeout.count() >= 0 && left.count() <= 0) left = std::chrono::milliseconds(0);
        if (display_.wait(left) != XDisplay::Wake::events) return std::nullopt;
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
                continue;
            }
            if (event.type != KeyPress && event.type != KeyRelease) continue;
            XKeyEvent& key = event.xkey;
            // Synthetic events say nothing about the keyboard's state.
            if (key.send_event) return to_key_event(key);
            if (key.type == KeyRelease && !detectable_repeat_ && XEventsQueued(dpy, QueuedAfterReading) > 0) {
                // Without detectable auto-repeat a repeat arrives as a release
                // and a press with the same time stamp.
                XEvent following;
                XPeekEvent(dpy, &following);
                if (following.type == KeyPress && following.xkey.keycode == key.keycode &&
                    following.xkey.time == key.time) {
                    XNextEvent(dpy, &following);
                    KeyEvent repeated = to_key_event(following.xkey);
                    repeated.repeat = true;
                    return repeated;
                }
            }
            KeyEvent out = to_key_event(key);
            if (key.type == KeyPress)
                out.repeat = !down_.insert(key.keycode).second;
            else
                down_.erase(key.keycode);
            return out;
        }
    }
}

}  // namespace vexa::x11
