/*
 * Sleeps until a computed point in time, resuming after signals.
 */
#include "monotonic_sleep.h"

#include <time.h>

#include <cerrno>

namespace vexa::x11 {

void sleep_for(std::chrono::nanoseconds duration) {
  if (duration.count() <= 0) return;
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  // Carries nanoseconds: 0.7 s plus 1.5 s gives a total of 1'200'000'000, so 2 more seconds and
  // 200'000'000 ns.
  const long long total = deadline.tv_nsec + duration.count() % 1'000'000'000;
  deadline.tv_sec += duration.count() / 1'000'000'000 + total / 1'000'000'000;
  deadline.tv_nsec = total % 1'000'000'000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

}  // namespace vexa::x11
