#pragma once
// Hands key events from the main thread, where the key filter sees them, to
// the keyboard hook thread, and the verdict back. The main thread waits for
// the verdict, but never longer than kKeyVerdictTimeout: a hook thread that
// does not answer in time lets the key pass, so keys never stall the loop,
// and a verdict that comes too late is dropped with its action, so a key
// that passed never acts as well.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/x11/key_events.h"

namespace vexa {

inline constexpr std::chrono::milliseconds kKeyVerdictTimeout{300};

// What the hook makes of one key: swallow it, and what to do then (posting
// the key's task), which runs only when the verdict is still awaited.
struct KeyVerdict {
  bool swallow = false;
  std::function<void()> act;
};

class KeyHandoff {
 public:
  // Main thread: hands `key` over and waits for the verdict (true: swallow).
  // False when no thread serves, or none answered within the time limit.
  bool ask(const x11::KeyEvent& key);

  // Hook thread: from now on answers every key with `judge`; never returns.
  // The verdict's action runs under the hand-over's lock, so that it runs
  // exactly when the main thread takes the verdict.
  [[noreturn]] void serve(const std::function<KeyVerdict(const x11::KeyEvent&)>& judge);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool serving_ = false;
  std::uint64_t asked_ = 0;     // number of the key handed over last
  std::uint64_t waiting_ = 0;   // number of the key whose verdict is awaited; 0: none
  std::uint64_t answered_ = 0;  // number of the key last answered
  std::optional<x11::KeyEvent> pending_;
  bool verdict_ = false;
};

}  // namespace vexa
