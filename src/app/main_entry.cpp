#include "main_entry.h"

#include "mode_choice.h"
#include "run_app.h"
#include "platform/process_memory.h"
#include "platform/x11/x_threads.h"
#include "solo/solo_player.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace vexa {

void main_entry(int argc, char **argv) {
  platform::limit_heap_arenas();  // before any thread starts
  // Before anything touches X: both modes use it from several threads.
  x11::init_x_threads();
  const std::vector<std::string> args(argv, argv + argc);
  if (auto solo = choose_solo_mode(args)) {
    std::exit(run_solo_player(std::move(*solo)));
  }
  run_app();
}

}  // namespace vexa
