#pragma once
// Hands key events from the main thread, where the key filter sees them, to
// the keyboard hook thread, and the verdict back. The main thread waits for
// the verdict, but never longer than kKeyVerdictTimeout: a hook thread that
// does not answer in time lets the key pass, so keys never stall the loop.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/x11/key_events.hpp"

namespace vexa {

inline constexpr std::chrono::milliseconds kKeyVerdictTimeout{300};

class KeyHandoff {
 public:
  // Main thread: hands `key` over and waits for the verdict (true: swallow).
  // False when no thread serves, or none answered within the time limit.
  bool ask(const x11::KeyEvent& key);

  // Hook thread: from now on answers every key with `proc`; never returns.
  [[noreturn]] void serve(const std::function<bool(const x11::KeyEvent&)>& proc);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool serving_ = false;
  std::uint64_t asked_ = 0;     // number of the key waiting for its verdict
  std::uint64_t answered_ = 0;  // number of the key last answered
  std::optional<x11::KeyEvent> pending_;
  bool verdict_ = false;
};

// The one hand-over of the process.
KeyHandoff& key_handoff();

}  // namespace vexa
