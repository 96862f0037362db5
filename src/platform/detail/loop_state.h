// Process-wide record of the event loop: which thread runs it, whether it has
// ended, and the exit code it ends with. Internal to the platform layer.
#pragma once

#include <atomic>
#include <thread>

namespace vexa::platform::detail {

class LoopState {
 public:
  void set_main_thread() { main_thread_ = std::this_thread::get_id(); }
  bool is_main_thread() const { return std::this_thread::get_id() == main_thread_; }
  bool gone() const { return gone_.load(); }
  void mark_gone() { gone_.store(true); }
  int exit_code() const { return exit_code_.load(); }
  // Ends the running loop with `code` (main thread only).
  void request_exit(int code);

 private:
  std::thread::id main_thread_{};
  std::atomic<bool> gone_{false};
  std::atomic<int> exit_code_{0};
};

LoopState &loop_state();

}  // namespace vexa::platform::detail
