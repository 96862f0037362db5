/*
 * Maps one key event to the keyboard hook's action, judging the keys that end the program first
 * and the keys that act on a tile after them.
 */
#include "key_action.h"

#include "platform/x11/hot_key.h"

namespace vexa {

KeyAction decide_key_action(const x11::KeyEvent& key, const KeyHookState& state) {
  if (!key.pressed || key.injected || key.shift) return KeyAction::pass;
  if (key.keysym == x11::keysym_escape) {
    if (state.foreground() && !state.passthrough) return KeyAction::emergency_quit;
  } else if (key.keysym == x11::keysym_return) {
    if (!key.control && !key.alt && !state.passthrough && state.emergency_stop && state.foreground())
      return KeyAction::emergency_quit;
  }
  // An Escape or Enter that did not quit comes through here too; it matches none of the three keys
  // below, so it ends as pass.
  if (state.passthrough || !state.foreground() || !state.has_tile_manager()) return KeyAction::pass;
  KeyAction action = KeyAction::pass;
  if (key.keysym == x11::keysym_right) action = KeyAction::seek_forward;
  else if (key.keysym == x11::keysym_left) action = KeyAction::seek_back;
  else if (key.keysym == x11::keysym_space) action = KeyAction::toggle_playback;
  if (action == KeyAction::pass || !state.has_active_tile()) return KeyAction::pass;
  return action;
}

}  // namespace vexa
