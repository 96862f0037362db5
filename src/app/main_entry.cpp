/*
 * Prepares the process, copies the command line into strings and hands control to one of two
 * players. A record from choose_solo_mode leads to the solo player, whose result becomes the exit
 * status; otherwise run_app takes over and does not return.
 */
#include "main_entry.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process_memory.h"
#include "platform/x11/x_threads.h"
#include "run_app.h"
#include "solo/solo_player.h"

namespace vexa {

std::optional<SoloArgs> choose_solo_mode(std::span<const std::string> args) {
  constexpr std::string_view solo = "--solo";
  constexpr std::string_view emergency = "--emergency-stop";
  if (std::ranges::find(args, solo) == args.end()) return std::nullopt;
  SoloArgs record;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == solo) continue;
    if (arg == emergency) {
      record.emergency_stop = true;
    } else if (!record.path) {
      // Later arguments are dropped: "a.mp4", "--solo", "b.mp4" after the program path keeps
      // "a.mp4".
      record.path = arg;
    }
  }
  return record;
}

void main_entry(int argc, char** argv) {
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
