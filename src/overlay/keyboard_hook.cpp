#include "keyboard_hook.h"

#include <cstdio>
#include <future>
#include <system_error>
#include <thread>

#include "app_foreground.h"
#include "key_action.h"
#include "key_handoff.h"
#include "key_tasks.h"
#include "platform/event_loop.h"
#include "platform/key_filter.h"
#include "tile/tile_manager.h"
#include "overlay_state.h"
#include "passthrough_state.h"

namespace vexa {

KeyVerdict judge_key(const x11::KeyEvent& key) {
  const auto* manager = hook_tile_manager.get();
  KeyHookState state;
  state.passthrough = passthrough_enabled.load();
  state.emergency_stop = emergency_stop_flag.load();
  state.foreground = [] { return app_is_foreground(); };
  state.has_tile_manager = [manager] { return manager != nullptr; };
  state.has_active_tile = [manager] { return active_tile_id(**manager).has_value(); };
  switch (decide_key_action(key, state)) {
    case KeyAction::pass:
      return {};
    case KeyAction::emergency_quit:
      return {true, post_emergency_quit};
    case KeyAction::toggle_playback:
      return {true, [manager = *manager] { post_toggle_playback(manager); }};
    case KeyAction::seek_back:
      return {true, [manager = *manager] { post_seek_back(manager); }};
    case KeyAction::seek_forward:
      return {true, [manager = *manager] { post_seek_forward(manager); }};
  }
  return {};
}

bool keyboard_hook_proc(const x11::KeyEvent& key) {
  KeyVerdict verdict = judge_key(key);
  if (verdict.act) verdict.act();
  return verdict.swallow;
}

void keyboard_hook_thread() {
  std::promise<void> installed;
  auto done = installed.get_future();
  auto sent = platform::send_to_event_loop([&installed] {
    platform::set_key_filter([](const x11::KeyEvent& key) { return key_handoff().ask(key); });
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
  if (ready) key_handoff().serve(judge_key);
  std::fputs("SetWindowsHookEx WH_KEYBOARD_LL failed\n", stderr);
  keyboard_hook_running.exchange(false);
}

std::expected<void, std::string> start_keyboard_hook_thread() {
  try {
    std::thread(keyboard_hook_thread).detach();
  } catch (const std::system_error& e) {
    keyboard_hook_running.exchange(false);
    return std::unexpected(std::string("cannot start the keyboard hook thread: ") + e.what());
  }
  return {};
}

}  // namespace vexa
