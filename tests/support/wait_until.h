#pragma once
// Waiting in a test for something that happens on another thread or in
// another process. The limit only keeps a broken build from hanging; nothing
// is asserted about time.

#include <chrono>
#include <functional>
#include <thread>

namespace vexa::test_support {

// How long a test waits for the program: on a machine loaded many times over
// (other test programs, busy loops, sanitizers) the program can take a
// minute for what takes it a second alone.
inline constexpr std::chrono::seconds kPatience{120};

// Polls `ready` every 20 ms until it holds or `limit` has passed; asks once
// more at the end, so a condition that became true just then still counts.
inline bool wait_until(const std::function<bool()>& ready, std::chrono::milliseconds limit = kPatience) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ready();
}

// Like wait_until, for a condition that many steps bring about (twelve tiles,
// one after the other): the limit counts from the last time `progress` gave
// a value above every one before, so a loaded machine that is slow but moving
// is waited for, and only one that stopped is given up on. A reading that
// falls back (a page that did not answer) is no progress.
template <typename Progress>
bool wait_while_progressing(const std::function<bool()>& ready, Progress progress,
                            std::chrono::milliseconds limit = kPatience) {
  auto best = progress();
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (auto now = progress(); best < now) {
      best = now;
      end = std::chrono::steady_clock::now() + limit;
    }
  }
  return ready();
}

}  // namespace vexa::test_support
