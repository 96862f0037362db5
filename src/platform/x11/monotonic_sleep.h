#pragma once

#include <chrono>

namespace vexa::x11 {

// Sleeps for `duration` on the monotonic clock (clock_nanosleep to an
// absolute deadline), so a signal neither cuts the sleep short nor stretches
// it; a duration of zero or less returns at once.
void sleep_for(std::chrono::nanoseconds duration);

}  // namespace vexa::x11
