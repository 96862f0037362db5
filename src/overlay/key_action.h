#pragma once
// What the keyboard hook does with one key event: the tests of the hook in
// their fixed order, over the key and the program's state.

#include <functional>

#include "platform/x11/key_events.h"

namespace vexa {

enum class KeyAction {
  pass,             // the key goes on to the focused window
  emergency_quit,   // Esc, or Enter with the setting on: the program ends
  toggle_playback,  // Space: play or pause the active tile
  seek_back,        // Left: 10 s back on the active tile
  seek_forward,     // Right: 10 s forward on the active tile
};

// The state the tests read. The three questions are asked only when a test
// reaches them, in the order of the tests (the foreground question costs X
// round trips).
struct KeyHookState {
  bool passthrough = false;     // click-through is on
  bool emergency_stop = true;   // the emergency-stop setting
  std::function<bool()> foreground;       // app_is_foreground
  std::function<bool()> has_tile_manager; // hook_tile_manager is filled
  std::function<bool()> has_active_tile;  // the manager has an active tile
};

// In this order: key releases, injected keys (XSendEvent) and keys with Shift
// held pass. Esc: emergency_quit when the program is in the foreground and
// click-through is off. Enter: emergency_quit when Ctrl and Alt are up,
// click-through is off, the setting is on and the program is in the
// foreground (asked last). Then every key passes while click-through is on,
// the program is not in the foreground or there is no tile manager; Right,
// Left and Space act on the active tile when there is one (with Ctrl or Alt
// held too); everything else passes. Auto-repeated presses count as presses.
KeyAction decide_key_action(const x11::KeyEvent& key, const KeyHookState& state);

}  // namespace vexa
