/*
 * Slows the threads named mpv/opener by moving them to one processor that two spinning threads
 * keep busy and giving them idle priority there. A third thread lists the process's threads over
 * and over, holds each opener it has not yet recorded and restores it once its time is up. On
 * destruction that thread first releases what it still holds.
 */
#include "slow_opening.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace vexa::test_support {

SlowOpening::SlowOpening(std::chrono::milliseconds hold) {
  cpu_set_t allowed;
  sched_getaffinity(0, sizeof allowed, &allowed);
  int first = 0;
  while (first < CPU_SETSIZE - 1 && !CPU_ISSET(first, &allowed)) ++first;
  // Filled before the threads start, since they read it without a lock.
  CPU_ZERO(&crowded_);
  CPU_SET(first, &crowded_);
  for (int i = 0; i < 2; ++i) {
    threads_.emplace_back([this] {
      sched_setaffinity(0, sizeof crowded_, &crowded_);
      while (!stop_.load(std::memory_order_relaxed)) {
      }
    });
  }
  threads_.emplace_back([this, hold] { hold_openers(hold); });
}

SlowOpening::~SlowOpening() {
  stop_ = true;
  // Destroying a jthread joins it, so stop_ has to be set first or this would wait forever.
  threads_.clear();
}

bool SlowOpening::can_let_go() {
  bool undone = false;
  // Tried on a short-lived thread, so a refusal to leave SCHED_IDLE does not leave the caller
  // there.
  std::thread([&undone] {
    const sched_param param{0};
    undone = sched_setscheduler(0, SCHED_IDLE, &param) == 0 && sched_setscheduler(0, SCHED_OTHER, &param) == 0;
  }).join();
  return undone;
}

void SlowOpening::hold_openers(std::chrono::milliseconds hold) {
  cpu_set_t all;
  sched_getaffinity(0, sizeof all, &all);
  std::map<pid_t, std::chrono::steady_clock::time_point> held;
  while (!stop_.load()) {
    std::error_code error;  // threads come and go while they are listed
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error)) {
      const std::filesystem::path& task = it->path();
      const pid_t tid = std::stoi(task.filename().string());
      std::string name;
      std::ifstream comm(task / "comm");
      std::getline(comm, name);
      if (name != "mpv/opener" || held.contains(tid)) continue;
      const sched_param idle{0};
      if (sched_setaffinity(tid, sizeof crowded_, &crowded_) == 0 && sched_setscheduler(tid, SCHED_IDLE, &idle) == 0)
        ++held_;
      // Recorded even when the hold was refused, so a thread is tried once. With a hold of 300 ms,
      // one recorded at 100 ms is let go in the first pass from 400 ms on.
      held[tid] = std::chrono::steady_clock::now();
    }
    for (auto& [tid, since] : held) {
      if (since == std::chrono::steady_clock::time_point{} || std::chrono::steady_clock::now() - since < hold) continue;
      let_go(tid, all);
      // The zero time marks a thread as let go; its entry stays, so the scan does not hold it
      // again.
      since = {};
    }
  }
  for (auto& [tid, since] : held)
    if (since != std::chrono::steady_clock::time_point{}) let_go(tid, all);
}

void SlowOpening::let_go(pid_t tid, const cpu_set_t& all) {
  const sched_param normal{0};
  sched_setscheduler(tid, SCHED_OTHER, &normal);
  sched_setaffinity(tid, sizeof all, &all);
}

}  // namespace vexa::test_support
