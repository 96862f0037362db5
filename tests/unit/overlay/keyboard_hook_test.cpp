/*
 * Tests two decisions about a key event: decide_key_action, which depends on modifiers, settings
 * and the state of the overlay, and decide_hot_key_action, which needs only the event and the
 * click-through flag. Events are filled in by hand. The overlay's state is supplied through
 * callbacks in KeyHookState that note their name in a list before answering, so the tests can
 * check which questions were asked, and in what order, as well as the resulting action.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "overlay/hot_keys.h"
#include "overlay/keyboard_hook.h"
#include "platform/x11/hot_key.h"
#include "platform/x11/key_events.h"

namespace vexa {
namespace {

// One row of the key table. The defaults describe a first, genuine press without modifiers while
// the overlay is in the foreground, has a manager and an active tile, and has the emergency stop
// switched on, so a row names just what differs from that.
struct Case {
  const char* name;
  x11::Keysym key;  // the key's first-level keysym as X reports it
  bool numlock = false;
  bool shift = false, control = false, alt = false;
  bool injected = false;
  bool release = false;
  bool repeat = false;
  bool passthrough = false;
  bool emergency_stop = true;
  bool foreground = true;
  bool manager = true;
  bool active = true;
  // Has no default, and stands last because designated initialisers must follow the order of
  // declaration.
  KeyAction expected;
};

TEST(KeyboardHook, KeyTable) {
  using enum KeyAction;
  // The rows show how the keys differ in strictness. Shift turns away Esc, Enter and the arrows
  // alike. Ctrl still lets Esc quit but stops Enter, while the arrows seek with Ctrl or Alt held.
  // Esc and Enter quit on emergency_quit, and Enter does so even without a manager, whereas the
  // arrows need one. Auto-repeat does not stop Esc or the arrows.
  const Case cases[] = {
      {.name = "esc", .key = x11::keysym_escape, .expected = emergency_quit},
      {.name = "esc repeated", .key = x11::keysym_escape, .repeat = true, .expected = emergency_quit},
      {.name = "esc released", .key = x11::keysym_escape, .release = true, .expected = pass},
      {.name = "shift esc", .key = x11::keysym_escape, .shift = true, .expected = pass},
      {.name = "esc injected", .key = x11::keysym_escape, .injected = true, .expected = pass},
      {.name = "esc with click-through", .key = x11::keysym_escape, .passthrough = true, .expected = pass},
      {.name = "esc not foreground", .key = x11::keysym_escape, .foreground = false, .expected = pass},
      {.name = "esc with ctrl", .key = x11::keysym_escape, .control = true, .expected = emergency_quit},
      {.name = "enter", .key = x11::keysym_return, .expected = emergency_quit},
      {.name = "enter no manager", .key = x11::keysym_return, .manager = false, .expected = emergency_quit},
      {.name = "ctrl enter", .key = x11::keysym_return, .control = true, .expected = pass},
      {.name = "alt enter", .key = x11::keysym_return, .alt = true, .expected = pass},
      {.name = "shift enter", .key = x11::keysym_return, .shift = true, .expected = pass},
      {.name = "enter setting off", .key = x11::keysym_return, .emergency_stop = false, .expected = pass},
      {.name = "enter with click-through", .key = x11::keysym_return, .passthrough = true, .expected = pass},
      {.name = "enter not foreground", .key = x11::keysym_return, .foreground = false, .expected = pass},
      {.name = "enter injected", .key = x11::keysym_return, .injected = true, .expected = pass},
      {.name = "space", .key = x11::keysym_space, .expected = toggle_playback},
      {.name = "left", .key = x11::keysym_left, .expected = seek_back},
      {.name = "left repeated", .key = x11::keysym_left, .repeat = true, .expected = seek_back},
      {.name = "right", .key = x11::keysym_right, .expected = seek_forward},
      {.name = "ctrl right", .key = x11::keysym_right, .control = true, .expected = seek_forward},
      {.name = "alt left", .key = x11::keysym_left, .alt = true, .expected = seek_back},
      {.name = "shift right", .key = x11::keysym_right, .shift = true, .expected = pass},
      {.name = "space no active tile", .key = x11::keysym_space, .active = false, .expected = pass},
      {.name = "left no manager", .key = x11::keysym_left, .manager = false, .expected = pass},
      {.name = "right with click-through", .key = x11::keysym_right, .passthrough = true, .expected = pass},
      {.name = "space not foreground", .key = x11::keysym_space, .foreground = false, .expected = pass},
      {.name = "space released", .key = x11::keysym_space, .release = true, .expected = pass},
      {.name = "space injected", .key = x11::keysym_space, .injected = true, .expected = pass},
      {.name = "keypad enter", .key = x11::keysym_kp_enter, .expected = emergency_quit},
      {.name = "keypad enter num lock", .key = x11::keysym_kp_enter, .numlock = true, .expected = emergency_quit},
      {.name = "ctrl keypad enter", .key = x11::keysym_kp_enter, .control = true, .expected = pass},
      {.name = "keypad left", .key = x11::keysym_kp_left, .expected = seek_back},
      {.name = "keypad right", .key = x11::keysym_kp_right, .expected = seek_forward},
      {.name = "keypad right repeated", .key = x11::keysym_kp_right, .repeat = true, .expected = seek_forward},
      {.name = "keypad 4 (num lock)", .key = x11::keysym_kp_left, .numlock = true, .expected = pass},
      {.name = "keypad 6 (num lock)", .key = x11::keysym_kp_right, .numlock = true, .expected = pass},
      {.name = "left num lock", .key = x11::keysym_left, .numlock = true, .expected = seek_back},
      {.name = "letter", .key = 'a', .expected = pass},
      {.name = "f8 in the hook", .key = x11::keysym_f8, .expected = pass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x11::KeyEvent key;
    // Keypad keys are translated before the decision, as they share the main keys' rules only in
    // some Num Lock states. Keypad Left without Num Lock has to end as seek_back, with it the key
    // types a 4 and has to pass; keypad Enter quits in both states.
    key.keysym = x11::main_key_of_keypad(c.key, c.numlock);
    key.pressed = !c.release;
    key.repeat = c.repeat;
    key.injected = c.injected;
    key.shift = c.shift;
    key.control = c.control;
    key.alt = c.alt;
    // Declared inside the loop so that each case starts with an empty list; the callbacks below
    // hold references to it and to the current case.
    std::vector<std::string> asked;
    KeyHookState state;
    state.passthrough = c.passthrough;
    state.emergency_stop = c.emergency_stop;
    state.foreground = [&] {
      asked.push_back("foreground");
      return c.foreground;
    };
    state.has_tile_manager = [&] {
      asked.push_back("manager");
      return c.manager;
    };
    state.has_active_tile = [&] {
      asked.push_back("active");
      return c.active;
    };
    EXPECT_EQ(decide_key_action(key, state), c.expected);
    // Keys the first tests turn away cost no X round trip.
    if (c.release || c.injected || c.shift) {
      EXPECT_TRUE(asked.empty());
    }
  }
}

// Fixes the exact sequence of callbacks, which the table above checks only for keys turned away at
// once. A reordering that gives the same action but asks more or asks earlier fails here.
TEST(KeyboardHook, EnterAsksForTheForegroundLastAndOtherKeysOnlyWhenNeeded) {
  std::vector<std::string> asked;
  KeyHookState state;
  // Switching the setting off sends Enter past its own test and into the general one, where the
  // order of the remaining questions becomes visible.
  state.emergency_stop = false;
  state.foreground = [&] {
    asked.push_back("foreground");
    return true;
  };
  state.has_tile_manager = [&] {
    asked.push_back("manager");
    return true;
  };
  state.has_active_tile = [&] {
    asked.push_back("active");
    return true;
  };
  x11::KeyEvent enter{.keysym = x11::keysym_return, .pressed = true};
  EXPECT_EQ(decide_key_action(enter, state), KeyAction::pass);
  // The setting is off, so the Enter test stops before the foreground; the
  // general test then asks it once, and Enter is no tile key.
  EXPECT_EQ(asked, (std::vector<std::string>{"foreground", "manager"}));

  asked.clear();
  // Click-through decides the matter from a plain flag, so Space has to pass without a single
  // callback being run.
  state.passthrough = true;
  x11::KeyEvent space{.keysym = x11::keysym_space, .pressed = true};
  EXPECT_EQ(decide_key_action(space, state), KeyAction::pass);
  EXPECT_TRUE(asked.empty());
}

// Complements the hook's table: F8 passes through the hook and is taken here, and Esc with
// click-through on, which the hook lets pass, becomes emergency_stop here. With click-through off
// the roles of Esc are reversed, so one press of it does not trigger both.
TEST(HotKeys, F8SwitchesAnywhereEscStopsOnlyWithClickThroughOnRepeatsIgnored) {
  struct HotCase {
    x11::Keysym key;
    bool pressed, repeat, passthrough;
    HotKeyAction expected;
  };
  using enum HotKeyAction;
  // The columns are key, pressed, repeat and click-through, then the expected action. Releases and
  // repeats give none, so holding F8 down does not flip the mode back and forth.
  const HotCase cases[] = {
      {x11::keysym_f8, true, false, false, toggle_passthrough},
      {x11::keysym_f8, true, false, true, toggle_passthrough},
      {x11::keysym_f8, true, true, false, none},
      {x11::keysym_f8, false, false, false, none},
      {x11::keysym_escape, true, false, true, emergency_stop},
      {x11::keysym_escape, true, false, false, none},
      {x11::keysym_escape, true, true, true, none},
      {x11::keysym_escape, false, false, true, none},
  };
  for (const HotCase& c : cases) {
    x11::KeyEvent key{.keysym = c.key, .pressed = c.pressed, .repeat = c.repeat};
    EXPECT_EQ(decide_hot_key_action(key, c.passthrough), c.expected)
        << std::hex << c.key << " pressed " << c.pressed << " repeat " << c.repeat << " on " << c.passthrough;
  }
}

}  // namespace
}  // namespace vexa
