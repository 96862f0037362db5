#include "tile/key_seek_run.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexa {
namespace {

// Runs of presses and what the player reads after each: a press starts from
// the last target until that seek has run, and from the player once the run
// is over.
TEST(KeySeekRun, EachPressStartsFromTheLastTargetUntilThePlayerIsThere) {
  struct Press {
    const char* what;  // what the player does after the press
    double target;
    double position;
    bool seeking;
    double next_from;
  };
  const struct {
    const char* what;
    double from;
    std::vector<Press> presses;
  } runs[] = {
      {"paused",
       100,
       {{"the first seek waits", 110, 100, false, 110},
        {"the first runs", 120, 110, true, 120},
        // The second is asked for but not run: at the first's target, and
        // nothing seeking.
        {"the first is done, the second waits", 130, 110, false, 130},
        {"the last is done", 140, 140, false, 140}}},
      {"playing",
       100,
       {{"a frame shown before the seek runs", 110, 100.04, false, 110},
        {"the first has run and played on, the second waits", 120, 110.5, false, 120},
        {"the last has run and played on", 130, 130.3, false, 130.3}}},
      {"Right, then Left",
       100,
       {{"the first waits", 110, 100, false, 110},
        {"the first is done, the second waits", 100, 110, false, 100},
        {"the second is done", 90, 90, false, 90}}},
      {"to the end of a 600 s file",
       585,
       {{"the first waits", 595, 585, false, 595},
        {"the first is done, the second waits", 600, 595, false, 600},
        {"at the last frame", 600, 599.96, false, 599.96}}},
      {"sought elsewhere by the page", 100, {{"at 300", 110, 300, false, 300}}},
      {"looped to the start", 595, {{"at 0.2", 600, 0.2, false, 0.2}}},
  };
  for (const auto& run : runs) {
    KeySeekRun seeks;
    double read = run.from;
    for (const Press& press : run.presses) {
      seeks.asked(read, press.target);
      read = press.position;
      seeks.observe(read, [&] { return press.seeking; });
      EXPECT_EQ(seeks.start(read), press.next_from) << run.what << ": " << press.what;
    }
  }
}

}  // namespace
}  // namespace vexa
