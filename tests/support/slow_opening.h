#pragma once
// A machine so busy that libmpv opens a file only after a while, as under a
// load average of 50: while a SlowOpening lives, each of libmpv's file
// openings (its "mpv/opener" thread) is held back for `hold` on a processor
// that busy threads keep full (it runs only when that processor has nothing
// else to do, which is next to never), then let go. Ending it lets every
// held opening go at once.

#include <sched.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace vexa::test_support {

class SlowOpening {
 public:
  explicit SlowOpening(std::chrono::milliseconds hold);
  ~SlowOpening();
  SlowOpening(const SlowOpening&) = delete;
  SlowOpening& operator=(const SlowOpening&) = delete;

  // How many openings were held back so far.
  int held() const { return held_.load(); }

  // Whether a thread may be let go again here: an unprivileged thread may
  // not always leave SCHED_IDLE.
  static bool can_let_go();

 private:
  void hold_openers(std::chrono::milliseconds hold);
  static void let_go(pid_t tid, const cpu_set_t& all);

  cpu_set_t crowded_;
  std::atomic<bool> stop_ = false;
  std::atomic<int> held_ = 0;
  std::vector<std::jthread> threads_;
};

}  // namespace vexa::test_support
