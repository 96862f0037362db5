#pragma once
// The global hot keys F8 (switch click-through, from any application) and ESC
// (end the program while click-through is on), grabbed on the root window.

#include <expected>
#include <memory>
#include <string>

#include "overlay.h"
#include "platform/x11/key_events.h"

namespace vexa {

// What the hot-key logic does with one grabbed key press.
enum class HotKeyAction { none, toggle_passthrough, emergency_stop };

// F8 switches click-through; ESC stops the program only while click-through
// is on (otherwise it is dropped: no window receives it while it is grabbed).
// Auto-repeated presses and releases do nothing.
HotKeyAction decide_hot_key_action(const x11::KeyEvent& key, bool passthrough);

// Thread body: opens its own X connection and grabs F8, then ESC; a grab that
// fails (another client holds the key) writes "RegisterHotKey F8 failed" or
// "RegisterHotKey ESC failed" to standard error and the thread goes on. Then,
// for every grabbed key: ESC first goes through the keyboard hook procedure,
// as the hook sees a key before the hot key does; a key the hook did not
// swallow goes to the hot-key logic, whose task is posted to the main
// thread. Runs until the process ends; without an X connection it writes
// both failure lines and ends.
void hotkey_thread(std::shared_ptr<Overlay> overlay);

// Starts hotkey_thread detached; the error text when no thread can be started.
std::expected<void, std::string> start_hotkey_thread(std::shared_ptr<Overlay> overlay);

}  // namespace vexa
