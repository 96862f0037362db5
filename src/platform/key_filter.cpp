#include "key_filter.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <optional>

namespace vexa::platform {
namespace {

// Main thread only, like every GDK call.
KeyFilter& installed_filter() {
  static KeyFilter filter;
  return filter;
}

int xinput_opcode(Display* dpy) {
  static const int opcode = [dpy] {
    int op = -1, event = 0, error = 0;
    return XQueryExtension(dpy, "XInputExtension", &op, &event, &error) ? op : -1;
  }();
  return opcode;
}

// The modifiers, and the keypad keys named as the main keys they stand for.
x11::KeyEvent with_modifiers(Display* dpy, x11::KeyEvent key, unsigned state) {
  key.keysym = x11::main_key_of_keypad(key.keysym, state & XkbKeysymToModifiers(dpy, XK_Num_Lock));
  key.shift = state & ShiftMask;
  key.control = state & ControlMask;
  key.alt = state & Mod1Mask;
  return key;
}

// The key of a core event, or of an XInput 2 event when GDK reads the
// keyboard through XInput 2 (its default). XSendEvent can only make core
// events, so only those can be injected.
std::optional<x11::KeyEvent> key_of(Display* dpy, XEvent* event) {
  if (event->type == KeyPress || event->type == KeyRelease) {
    XKeyEvent& xkey = event->xkey;
    x11::KeyEvent key;
    key.keysym = static_cast<x11::Keysym>(XLookupKeysym(&xkey, 0));
    key.pressed = xkey.type == KeyPress;
    key.injected = xkey.send_event != False;
    key.window = xkey.window;
    return with_modifiers(dpy, key, xkey.state);
  }
  if (event->type != GenericEvent || event->xcookie.extension != xinput_opcode(dpy)) return std::nullopt;
  // GDK has read the cookie's data before it runs the filters.
  auto* xi = static_cast<XIDeviceEvent*>(event->xcookie.data);
  if (!xi || (event->xcookie.evtype != XI_KeyPress && event->xcookie.evtype != XI_KeyRelease)) return std::nullopt;
  x11::KeyEvent key;
  key.keysym = static_cast<x11::Keysym>(XkbKeycodeToKeysym(dpy, static_cast<KeyCode>(xi->detail), 0, 0));
  key.pressed = event->xcookie.evtype == XI_KeyPress;
  key.repeat = key.pressed && (xi->flags & XIKeyRepeat);
  key.injected = xi->send_event != False;
  key.window = xi->event;
  return with_modifiers(dpy, key, static_cast<unsigned>(xi->mods.effective));
}

GdkFilterReturn filter_key(GdkXEvent* native, GdkEvent*, gpointer) {
  KeyFilter& filter = installed_filter();
  if (!filter) return GDK_FILTER_CONTINUE;
  Display* dpy = gdk_x11_get_default_xdisplay();
  std::optional<x11::KeyEvent> key = key_of(dpy, static_cast<XEvent*>(native));
  if (!key) return GDK_FILTER_CONTINUE;
  return filter(*key) ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
}

}  // namespace

void set_key_filter(KeyFilter filter) {
  static const bool added = [] {
    gdk_window_add_filter(nullptr, filter_key, nullptr);
    return true;
  }();
  (void)added;
  installed_filter() = std::move(filter);
}

}  // namespace vexa::platform
