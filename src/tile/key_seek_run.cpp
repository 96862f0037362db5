#include "key_seek_run.h"

#include <algorithm>

namespace vexa {

namespace {

// An exact seek lands on the frame at its target, a little before it at the
// last frame of a file; the player may show a frame or two more before a
// waiting seek runs. Each press moves 10 s, so these windows never meet but
// at the file's ends, where the targets are that close anyway.
constexpr double kLandsBefore = 0.5;
constexpr double kPlaysOn = 1.0;

bool near(double position, double stop) { return stop - kLandsBefore <= position && position <= stop + kPlaysOn; }

}  // namespace

void KeySeekRun::asked(double position, double target) {
  passed_.push_back(start(position));
  target_ = target;
}

bool KeySeekRun::ends_at(double position) const {
  if (near(position, *target_)) return true;
  return std::ranges::none_of(passed_, [&](double stop) { return near(position, stop); });
}

}  // namespace vexa
