#pragma once
// Reading key events from one connection: the keys it has grabbed (HotKey)
// and those of windows it selected KeyPress/KeyRelease on.

#include <chrono>
#include <optional>
#include <set>

#include "hot_key.h"
#include "window_id.h"
#include "x_display.h"

union _XEvent;  // Xlib's XEvent

namespace vexa::x11 {

struct KeyEvent {
  Keysym keysym = 0;                                 // of the key's first level (unshifted)
  bool pressed = false;                              // KeyPress; false: KeyRelease
  bool repeat = false;                               // a press produced by holding the key down (auto-repeat)
  bool injected = false;                             // made by XSendEvent (send_event), not by the keyboard or XTest
  bool shift = false, control = false, alt = false;  // modifier state at the event
  WindowId window = 0;                               // the event window (the root for a grabbed key)
};

// The keypad's Enter is Enter, and its Left and Right are the arrows while
// Num Lock is off (with Num Lock on those keys type digits): the first-level
// keysym of a key as the overlay's keys are named. Other keysyms are kept.
Keysym main_key_of_keypad(Keysym first_level, bool numlock);

// Reads the key events of one connection; the connection's other events are
// consumed and dropped (a keyboard mapping change is applied first).
// Construction asks the server for detectable auto-repeat, so that a held key
// reports repeated presses without releases in between. Each press read ends
// the keyboard grab it began (HotKey), so the key's release goes to the
// focused window; the reader still follows every release (through XInput 2
// raw events) to tell a first press from a repeated one. The reader refers
// to the XDisplay object, which must stay in place and outlive it.
class KeyEventReader {
 public:
  explicit KeyEventReader(XDisplay& display);

  // The next key event, waiting at most `timeout` (negative: no limit).
  // nullopt when the time ran out or display.wake() was called, so a thread
  // can loop on it and be stopped.
  std::optional<KeyEvent> next(std::chrono::milliseconds timeout);

 private:
  // True for an XInput 2 event, which is consumed; a raw release ends its
  // key's press.
  bool followed_raw_release(::_XEvent& event);

  XDisplay& display_;
  bool detectable_repeat_ = false;
  int xinput_opcode_ = -1;   // -1: raw events not available
  std::set<unsigned> down_;  // key codes pressed and not yet released
};

}  // namespace vexa::x11
