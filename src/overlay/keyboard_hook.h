#pragma once
// The keyboard hook. X11 has no system-wide key interception, but the hook
// acts only while a window of the program is in the foreground, and then X
// delivers the keys to the program: so every key event the program receives
// is handed, before GTK and the webview see it, to the hook thread, which runs
// the hook procedure and answers whether the key is swallowed.

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "key_handoff.h"
#include "overlay.h"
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
  bool passthrough = false;                // click-through is on
  bool emergency_stop = true;              // the emergency-stop setting
  std::function<bool()> foreground;        // app_is_foreground
  std::function<bool()> has_tile_manager;  // the overlay is open
  std::function<bool()> has_active_tile;   // the manager has an active tile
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

// The hook's verdict on one key event: decide_key_action over the live state
// (click-through, the emergency-stop setting, app_is_foreground, the tile
// manager and its active tile), and the posting of the key's task as the
// verdict's action, not yet run. Any thread with an X connection of its own
// (the foreground test uses the calling thread's connection).
KeyVerdict judge_key(const std::shared_ptr<Overlay>& overlay, const x11::KeyEvent& key);

// judge_key, then its action at once: the key's task is posted. Answers true
// when the key is swallowed. For the keys that reach the program through its
// hot keys, with no verdict to wait for.
bool keyboard_hook_proc(const std::shared_ptr<Overlay>& overlay, const x11::KeyEvent& key);

// Thread body: installs the key filter on the main thread and then serves it,
// judging each key event that the filter hands over (judge_key) for the rest
// of the process; a key's task is posted only when its verdict came in time.
// When the filter cannot be installed (the event loop is gone) it writes
// "SetWindowsHookEx WH_KEYBOARD_LL failed" to standard error, clears
// keyboard_hook_running and ends.
void keyboard_hook_thread(std::shared_ptr<Overlay> overlay);

// Starts keyboard_hook_thread detached, unless one runs already
// (keyboard_hook_running is switched from false to true first). When no
// thread can be started the flag is cleared again and the error comes back
// as text.
std::expected<void, std::string> start_keyboard_hook_thread(std::shared_ptr<Overlay> overlay);

}  // namespace vexa
