/*
 * Grabs F8 and Escape on a thread with its own X connection and turns their presses into
 * main-thread tasks. Escape is offered to keyboard_hook_proc first; what that does not take, and
 * F8 directly, goes to decide_hot_key_action. The thread itself only reads passthrough_enabled and
 * leaves the switching or stopping to the posted tasks.
 */
#include "hot_keys.h"

#include <cstdio>
#include <optional>
#include <system_error>
#include <thread>

#include "key_tasks.h"
#include "keyboard_hook.h"
#include "platform/x11/hot_key.h"
#include "platform/x11/x_threads.h"

namespace vexa {

HotKeyAction decide_hot_key_action(const x11::KeyEvent& key, bool passthrough) {
  // Without the repeat test, holding F8 down would switch click-through back and forth.
  if (!key.pressed || key.repeat) return HotKeyAction::none;
  if (key.keysym == x11::keysym_f8) return HotKeyAction::toggle_passthrough;
  if (key.keysym == x11::keysym_escape && passthrough) return HotKeyAction::emergency_stop;
  return HotKeyAction::none;
}

void hotkey_thread(std::shared_ptr<Overlay> overlay) {
  x11::init_x_threads();
  auto display = x11::XDisplay::open();
  if (!display) {
    std::fputs("RegisterHotKey F8 failed\n", stderr);
    std::fputs("RegisterHotKey ESC failed\n", stderr);
    return;
  }
  // Declared out here so that both registrations live as long as the loop. The grabs are
  // independent: a failed one leaves its optional empty and the other key is still served.
  std::optional<x11::HotKey> f8, escape;
  if (auto grabbed = x11::HotKey::register_hot_key(*display, x11::keysym_f8))
    f8.emplace(std::move(*grabbed));
  else
    std::fputs("RegisterHotKey F8 failed\n", stderr);
  if (auto grabbed = x11::HotKey::register_hot_key(*display, x11::keysym_escape))
    escape.emplace(std::move(*grabbed));
  else
    std::fputs("RegisterHotKey ESC failed\n", stderr);

  x11::KeyEventReader reader(*display);
  for (;;) {
    auto key = reader.next(std::chrono::milliseconds(-1));
    if (!key) continue;
    if (key->keysym == x11::keysym_escape && keyboard_hook_proc(overlay, *key)) continue;
    switch (decide_hot_key_action(*key, overlay->passthrough_enabled.load())) {
      case HotKeyAction::none:
        break;
      case HotKeyAction::toggle_passthrough:
        post_overlay_task(overlay, toggle_passthrough_task);
        break;
      case HotKeyAction::emergency_stop:
        post_overlay_task(overlay, emergency_stop_task);
        break;
    }
  }
}

std::expected<void, std::string> start_hotkey_thread(std::shared_ptr<Overlay> overlay) {
  try {
    std::thread(hotkey_thread, std::move(overlay)).detach();
  } catch (const std::system_error& e) {
    return std::unexpected(std::string("cannot start the hot-key thread: ") + e.what());
  }
  return {};
}

}  // namespace vexa
