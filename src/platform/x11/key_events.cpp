/*
 * Turns the X events of one connection into KeyEvent values and tells first presses from repeats.
 * next() waits, drops what is no key event, releases the keyboard after a press, and consults
 * down_, the set of held key codes. Presses add to that set; it shrinks through ordinary releases
 * and through raw ones, which arrive even when the focused window gets the release.
 */
#include "key_events.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace vexa::x11 {
namespace {

KeyEvent to_key_event(XKeyEvent& key) {
  KeyEvent out;
  out.keysym = static_cast<Keysym>(XLookupKeysym(&key, 0));
  out.pressed = key.type == KeyPress;
  out.injected = key.send_event != False;
  // The state is the one just before the event, so pressing Shift itself reports shift as false.
  out.shift = key.state & ShiftMask;
  out.control = key.state & ControlMask;
  out.alt = key.state & Mod1Mask;
  out.window = key.window;
  return out;
}

}  // namespace

// With Num Lock off 0xff96 becomes 0xff51; with it on, 0xff96 is kept.
Keysym main_key_of_keypad(Keysym first_level, bool numlock) {
  if (first_level == keysym_kp_enter) return keysym_return;
  if (numlock) return first_level;
  if (first_level == keysym_kp_left) return keysym_left;
  if (first_level == keysym_kp_right) return keysym_right;
  return first_level;
}

KeyEventReader::KeyEventReader(XDisplay& display) : display_(display) {
  Display* dpy = display_.get();
  Bool supported = False;
  XkbSetDetectableAutoRepeat(dpy, True, &supported);
  detectable_repeat_ = supported;
  // Raw releases reach the root window's listeners whoever has the focus or
  // a grab (XInput 2.1 on).
  int event = 0, error = 0, major = 2, minor = 2;
  // Version 2.2 is offered and the server answers with its own: 2.0 is refused, 2.1 will do.
  if (XQueryExtension(dpy, "XInputExtension", &xinput_opcode_, &event, &error) &&
      XIQueryVersion(dpy, &major, &minor) == Success && (major > 2 || minor >= 1)) {
    unsigned char mask[XIMaskLen(XI_RawKeyRelease)] = {};
    XISetMask(mask, XI_RawKeyRelease);
    XIEventMask selection{XIAllMasterDevices, sizeof mask, mask};
    XISelectEvents(dpy, DefaultRootWindow(dpy), &selection, 1);
  } else {
    // XQueryExtension may have filled this in for a version too old; -1 matches no event.
    xinput_opcode_ = -1;
  }
}

bool KeyEventReader::followed_raw_release(XEvent& event) {
  XGenericEventCookie& cookie = event.xcookie;
  if (event.type != GenericEvent || cookie.extension != xinput_opcode_) return false;
  if (XGetEventData(display_.get(), &cookie)) {
    if (cookie.evtype == XI_RawKeyRelease) down_.erase(static_cast<const XIRawEvent*>(cookie.data)->detail);
    XFreeEventData(display_.get(), &cookie);
  }
  return true;
}

std::optional<KeyEvent> KeyEventReader::next(std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  // Fixed once, so dropped events do not lengthen the wait.
  const auto deadline = Clock::now() + timeout;
  Display* dpy = display_.get();
  for (;;) {
    auto left = timeout.count() < 0 ? timeout : std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    // A deadline already passed gives a negative value, which wait() would take as no limit.
    if (timeout.count() >= 0 && left.count() <= 0) left = std::chrono::milliseconds(0);
    if (display_.wait(left) != XDisplay::Wake::events) return std::nullopt;
    while (XPending(dpy) > 0) {
      XEvent event;
      XNextEvent(dpy, &event);
      if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        continue;
      }
      if (followed_raw_release(event)) continue;
      if (event.type != KeyPress && event.type != KeyRelease) continue;
      XKeyEvent& key = event.xkey;
      // Synthetic events say nothing about the keyboard's state.
      if (key.send_event) return to_key_event(key);
      // A grabbed press froze the keyboard (HotKey): give it back to the
      // focused window. The time leaves a grab begun by a later press.
      if (key.type == KeyPress) {
        XUngrabKeyboard(dpy, key.time);
        // Unflushed, the request could stay in Xlib's buffer and the keyboard frozen.
        XFlush(dpy);
      }
      // XPeekEvent blocks on an empty queue, so the count is checked first.
      if (key.type == KeyRelease && !detectable_repeat_ && XEventsQueued(dpy, QueuedAfterReading) > 0) {
        // Without detectable auto-repeat a repeat arrives as a release
        // and a press with the same time stamp.
        XEvent following;
        XPeekEvent(dpy, &following);
        if (following.type == KeyPress && following.xkey.keycode == key.keycode && following.xkey.time == key.time) {
          XNextEvent(dpy, &following);
          KeyEvent repeated = to_key_event(following.xkey);
          repeated.repeat = true;
          return repeated;
        }
      }
      KeyEvent out = to_key_event(key);
      // The insertion fails for a code already held: two presses without a release give repeat
      // false, then true.
      if (key.type == KeyPress)
        out.repeat = !down_.insert(key.keycode).second;
      else
        down_.erase(key.keycode);
      return out;
    }
  }
}

}  // namespace vexa::x11
