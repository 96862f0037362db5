/*
 * Decides which key presses the program takes for itself and connects that decision to the main
 * loop's key filter. The filter asks through the overlay's key hand-over; the hook thread answers
 * with judge_key, which gathers the live state, lets decide_key_action choose, and wraps the
 * matching task in the verdict. keyboard_hook_proc takes the same path without the hand-over and
 * posts the task itself.
 */
#include "keyboard_hook.h"

#include <cstdio>
#include <future>
#include <system_error>
#include <thread>

#include "app_foreground.h"
#include "key_tasks.h"
#include "platform/event_loop.h"
#include "platform/key_filter.h"
#include "platform/x11/hot_key.h"

namespace vexa {

KeyAction decide_key_action(const x11::KeyEvent& key, const KeyHookState& state) {
  if (!key.pressed || key.injected || key.shift) return KeyAction::pass;
  if (key.keysym == x11::keysym_escape) {
    // When this test fails, Esc falls through to the tile keys, matches none of them and passes.
    if (state.foreground() && !state.passthrough) return KeyAction::emergency_quit;
  } else if (key.keysym == x11::keysym_return) {
    if (!key.control && !key.alt && !state.passthrough && state.emergency_stop && state.foreground())
      return KeyAction::emergency_quit;
  }
  // The manager must be known to exist before has_active_tile is asked below, because judge_key's
  // version of that question dereferences it.
  if (state.passthrough || !state.foreground() || !state.has_tile_manager()) return KeyAction::pass;
  KeyAction action = KeyAction::pass;
  if (key.keysym == x11::keysym_right)
    action = KeyAction::seek_forward;
  else if (key.keysym == x11::keysym_left)
    action = KeyAction::seek_back;
  else if (key.keysym == x11::keysym_space)
    action = KeyAction::toggle_playback;
  if (action == KeyAction::pass || !state.has_active_tile()) return KeyAction::pass;
  return action;
}

KeyVerdict judge_key(const std::shared_ptr<Overlay>& overlay, const x11::KeyEvent& key) {
  // One share is held for the whole judgement, so both tile questions look at the same manager.
  std::shared_ptr<TileManager> tiles = overlay->tiles();
  KeyHookState state;
  state.passthrough = overlay->passthrough_enabled.load();
  state.emergency_stop = overlay->emergency_stop_flag.load();
  state.foreground = [&overlay] { return app_is_foreground(*overlay); };
  state.has_tile_manager = [&tiles] { return tiles != nullptr; };
  state.has_active_tile = [&tiles] { return active_tile_id(*tiles).has_value(); };
  // This captures the overlay by value, unlike the questions above: they are used only during this
  // call, while the action outlives it inside the verdict.
  auto posting = [overlay](void (*task)(Overlay&)) { return [overlay, task] { post_overlay_task(overlay, task); }; };
  switch (decide_key_action(key, state)) {
    case KeyAction::pass:
      return {};
    case KeyAction::emergency_quit:
      return {true, posting(emergency_stop_task)};
    case KeyAction::toggle_playback:
      return {true, posting(toggle_active_playback_task)};
    case KeyAction::seek_back:
      return {true, posting(seek_back_task)};
    case KeyAction::seek_forward:
      return {true, posting(seek_forward_task)};
  }
  return {};
}

bool keyboard_hook_proc(const std::shared_ptr<Overlay>& overlay, const x11::KeyEvent& key) {
  KeyVerdict verdict = judge_key(overlay, key);
  // A passed key carries an empty action, and calling an empty std::function would throw.
  if (verdict.act) verdict.act();
  return verdict.swallow;
}

void keyboard_hook_thread(std::shared_ptr<Overlay> overlay) {
  std::promise<void> installed;
  auto done = installed.get_future();
  auto sent = platform::send_to_event_loop([&installed, overlay] {
    platform::set_key_filter([overlay](const x11::KeyEvent& key) { return overlay->key_handoff.ask(key); });
    installed.set_value();
  });
  bool ready = false;
  if (sent) {
    // A loop that ends before it ran the task breaks the promise.
    try {
      done.get();
      ready = true;
    } catch (const std::future_error&) {
    }
  }
  // serve never returns, so the lines below run only when the filter was not installed. Keys
  // filtered before serving begins pass, as ask answers false while no thread serves.
  if (ready) overlay->key_handoff.serve([&overlay](const x11::KeyEvent& key) { return judge_key(overlay, key); });
  std::fputs("SetWindowsHookEx WH_KEYBOARD_LL failed\n", stderr);
  overlay->keyboard_hook_running.exchange(false);
}

std::expected<void, std::string> start_keyboard_hook_thread(std::shared_ptr<Overlay> overlay) {
  bool idle = false;
  // The exchange lets one caller through; another gets success without starting a second thread.
  if (!overlay->keyboard_hook_running.compare_exchange_strong(idle, true)) return {};
  try {
    std::thread(keyboard_hook_thread, overlay).detach();
  } catch (const std::system_error& e) {
    overlay->keyboard_hook_running.exchange(false);
    return std::unexpected(std::string("cannot start the keyboard hook thread: ") + e.what());
  }
  return {};
}

}  // namespace vexa
