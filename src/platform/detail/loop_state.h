// Process-wide record of the event loop: which thread runs it, whether it has
// ended, and the exit code it ends with. Internal to the platform layer.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace vexa::platform::detail {

class LoopState {
 public:
  void set_main_thread() { main_thread_ = std::this_thread::get_id(); }
  bool is_main_thread() const { return std::this_thread::get_id() == main_thread_; }
  bool gone() const { return gone_.load(); }
  void mark_gone() {
    std::lock_guard lock(queue_mutex_);
    gone_.store(true);
  }
  // Runs `queue` (which hands a task to the loop) unless the loop has ended;
  // false when it has. Atomic with mark_gone, so the loop's last drain after
  // mark_gone sees every task queued.
  template <class F>
  bool queue_unless_gone(F&& queue) {
    std::lock_guard lock(queue_mutex_);
    if (gone_.load()) return false;
    queue();
    return true;
  }
  int exit_code() const { return exit_code_.load(); }
  // Ends the running loop with `code` (main thread only).
  void request_exit(int code);

 private:
  std::thread::id main_thread_{};
  std::mutex queue_mutex_;
  std::atomic<bool> gone_{false};
  std::atomic<int> exit_code_{0};
};

LoopState& loop_state();

}  // namespace vexa::platform::detail
