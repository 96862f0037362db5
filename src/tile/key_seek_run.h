#pragma once
// Quick presses of Left and Right add up. A key seeks absolutely, and libmpv
// runs a seek only when its playback loop comes round to it; a newer one
// asked for before then replaces it. "time-pos" meanwhile stays where the
// run of presses started, or where an earlier seek of the run landed, and
// "seeking" is on only while a seek runs, not while one waits. So until the
// last seek of the run has run, the next press starts from its target.

#include <optional>
#include <vector>

namespace vexa {

class KeySeekRun {
 public:
  // Where a press that reads the player at `position` seeks from.
  double start(double position) const { return target_.value_or(position); }

  // A press that read `position` asked the player for `target`.
  void asked(double position, double target);

  // What the player reads now. The run ends once its last seek has run and
  // is done (the position at its target and "seeking" off), or once the
  // player is somewhere no seek of the run explains: sought elsewhere,
  // looped, or played on. `seeking` is read only while a run is open.
  template <class Seeking>
  void observe(double position, Seeking seeking) {
    if (target_ && !seeking() && ends_at(position)) {
      target_.reset();
      passed_.clear();
    }
  }

 private:
  bool ends_at(double position) const;

  std::optional<double> target_;
  // Where "time-pos" may still read while the last seek waits: where the
  // run started and the targets before the last.
  std::vector<double> passed_;
};

}  // namespace vexa
