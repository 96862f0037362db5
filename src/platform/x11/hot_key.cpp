/*
 * Grabs one key on the root window under four modifier sets and gives all four back together.
 * register_hot_key() turns the keysym into a key code, finds the Num Lock modifier and grabs; the
 * HotKey then stores the code and mask, because release() must name the same combinations. A null
 * display_ marks a handle that holds no grab, as after a move.
 */
#include "hot_key.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <utility>

namespace vexa::x11 {
namespace {

// Finds the modifier bit that Num Lock is mapped to, 0 if none: found in row 4, it gives 1 << 4 =
// 16.
unsigned numlock_mask(Display* dpy) {
  const KeyCode numlock = XKeysymToKeycode(dpy, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(dpy);
  unsigned mask = 0;
  // Unused slots of the map hold 0, so a key code of 0 would match them.
  if (map && numlock) {
    for (int modifier = 0; modifier < 8; ++modifier)
      for (int i = 0; i < map->max_keypermod; ++i)
        if (map->modifiermap[modifier * map->max_keypermod + i] == numlock) mask = 1u << modifier;
  }
  if (map) XFreeModifiermap(map);
  return mask;
}

void ungrab(Display* dpy, unsigned keycode, unsigned numlock) {
  const Window root = DefaultRootWindow(dpy);
  for (unsigned mods : {0u, unsigned(LockMask), numlock, LockMask | numlock})
    XUngrabKey(dpy, static_cast<int>(keycode), mods, root);
}

}  // namespace

std::expected<HotKey, NativeError> HotKey::register_hot_key(XDisplay& display, Keysym keysym) {
  Display* dpy = display.get();
  const KeyCode keycode = XKeysymToKeycode(dpy, keysym);
  if (keycode == 0) {
    char text[48];
    std::snprintf(text, sizeof text, "keysym 0x%X has no key", keysym);
    return std::unexpected(NativeError{text});
  }
  const unsigned numlock = numlock_mask(dpy);
  // The sync mode is the keyboard's, so a press freezes it; the pointer runs on.
  auto grabbed = display.checked([&] {
    const Window root = DefaultRootWindow(dpy);
    for (unsigned mods : {0u, unsigned(LockMask), numlock, LockMask | numlock})
      XGrabKey(dpy, keycode, mods, root, False, GrabModeAsync, GrabModeSync);
  });
  if (!grabbed) {
    // Some of the four may have succeeded; a failed registration holds nothing.
    (void)display.checked([&] { ungrab(dpy, keycode, numlock); });
    return std::unexpected(grabbed.error());
  }
  return HotKey(display, keycode, numlock);
}

HotKey::HotKey(HotKey&& other) noexcept
    : display_(std::exchange(other.display_, nullptr)), keycode_(other.keycode_), numlock_mask_(other.numlock_mask_) {}

HotKey& HotKey::operator=(HotKey&& other) noexcept {
  // release() on itself would give up the grab being moved.
  if (this != &other) {
    release();
    display_ = std::exchange(other.display_, nullptr);
    keycode_ = other.keycode_;
    numlock_mask_ = other.numlock_mask_;
  }
  return *this;
}

HotKey::~HotKey() { release(); }

void HotKey::release() {
  XDisplay* display = std::exchange(display_, nullptr);
  if (!display) return;
  (void)display->checked([&] { ungrab(display->get(), keycode_, numlock_mask_); });
}

}  // namespace vexa::x11
