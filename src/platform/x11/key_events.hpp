#pragma once
// Reading key events from one connection: the keys it has grabbed (HotKey)
// and those of windows it selected KeyPress/KeyRelease on.

#include <chrono>
#include <optional>
#include <set>

#include "hot_key.hpp"
#include "window_id.hpp"
#include "x_display.hpp"

namespace vexa::x11 {

struct KeyEvent {
    Keysym keysym = 0;      // of the key's first level (unshifted)
    bool pressed = false;   // KeyPress; false: KeyRelease
    bool repeat = false;    // a press produced by holding the key down (auto-repeat)
    bool injected = false;  // made by XSendEvent (send_event), not by the keyboard or XTest
    bool shift = false, control = false, alt = false;  // modifier state at the event
    WindowId window = 0;    // the event window (the root for a grabbed key)
};

// Reads the key events of one connection; the connection's other events are
// consumed and dropped (a keyboard mapping change is applied first).
// Construction asks the server for detectable auto-repeat, so that a held key
// reports repeated presses without releases in between. The reader refers to
// the XDisplay object, which must stay in place and outlive it.
class KeyEventReader {
public:
    explicit KeyEventReader(XDisplay& display);

    // The next key event, waiting at most `timeout` (negative: no limit).
    // nullopt when the time ran out or display.wake() was called, so a thread
    // can loop on it and be stopped.
    std::optional<KeyEvent> next(std::chrono::milliseconds timeout);

private:
    XDisplay& display_;
    bool detectable_repeat_ = false;
    std::set<unsigned> down_;  // key codes pressed and not yet released
};

}  // namespace vexa::x11
