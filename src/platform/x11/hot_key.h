#pragma once
// Global hot keys: a passive grab of one key on the root window, so the
// server delivers that key to this connection whichever window has the focus.

#include <cstdint>
#include <expected>

#include "native_error.h"
#include "window_id.h"
#include "x_display.h"

namespace vexa::x11 {

using Keysym = std::uint32_t;
inline constexpr Keysym keysym_escape = 0xff1b;    // XK_Escape
inline constexpr Keysym keysym_f8 = 0xffc5;        // XK_F8
inline constexpr Keysym keysym_return = 0xff0d;    // XK_Return
inline constexpr Keysym keysym_space = 0x0020;     // XK_space
inline constexpr Keysym keysym_left = 0xff51;      // XK_Left
inline constexpr Keysym keysym_right = 0xff53;     // XK_Right
inline constexpr Keysym keysym_kp_enter = 0xff8d;  // XK_KP_Enter
inline constexpr Keysym keysym_kp_left = 0xff96;   // XK_KP_Left
inline constexpr Keysym keysym_kp_right = 0xff98;  // XK_KP_Right

// Holds the grab; the destructor releases it. A press of the key makes the
// server hold back the keyboard's further events (none is lost) until
// KeyEventReader has read the press and ended the keyboard grab that the
// press began: the other keys typed while the hot key is held, and its
// release, go to the focused window. Refers to the XDisplay object,
// which must stay in place (not moved) and outlive the grab.
class HotKey {
 public:
  // Grabs `keysym` on the root window of `display` with no modifier, and
  // with Caps Lock, Num Lock and both (those locks must not disable it).
  // Errors: BadAccess when another client holds the key with one of these
  // modifier sets (then nothing stays grabbed); "keysym 0x{:X} has no key"
  // when no key of the keyboard produces it.
  static std::expected<HotKey, NativeError> register_hot_key(XDisplay& display, Keysym keysym);

  HotKey(HotKey&& other) noexcept;
  HotKey& operator=(HotKey&& other) noexcept;
  ~HotKey();

 private:
  HotKey(XDisplay& display, unsigned keycode, unsigned numlock_mask)
      : display_(&display), keycode_(keycode), numlock_mask_(numlock_mask) {}
  void release();

  XDisplay* display_ = nullptr;
  unsigned keycode_ = 0;
  unsigned numlock_mask_ = 0;
};

}  // namespace vexa::x11
