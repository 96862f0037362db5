#include "lib/main_entry.h"

#include "lib/mode_choice.h"
#include "lib/run_app.h"
#include "platform/x_threads.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef VEXA_HAVE_SOLO_PLAYER
#include "solo/solo_player.h"
#endif

namespace vexa {

void main_entry(int argc, char **argv) {
  // Before anything touches X: both modes use it from several threads.
  platform::init_x_threads();
  const std::vector<std::string> args(argv, argv + argc);
  if (auto solo = choose_solo_mode(args)) {
#ifdef VEXA_HAVE_SOLO_PLAYER
    std::exit(run_solo_player(std::move(*solo)));
#else
    std::fputs("solo player not built\n", stderr);
    std::exit(1);
#endif
  }
  run_app();
}

}  // namespace vexa
