/*
 * Turns the argument list into the solo player's settings, or nothing without "--solo".
 */
#include "mode_choice.h"

#include <algorithm>

namespace vexa {

std::optional<SoloArgs> choose_solo_mode(std::span<const std::string> args) {
  constexpr std::string_view solo = "--solo";
  constexpr std::string_view emergency = "--emergency-stop";
  if (std::ranges::find(args, solo) == args.end()) return std::nullopt;
  SoloArgs record;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string &arg = args[i];
    if (arg == solo) continue;
    if (arg == emergency) {
      record.emergency_stop = true;
    } else if (!record.path) {
      // Only the first other argument is kept, so "--solo", "a.mp4", "b.mp4" gives "a.mp4".
      record.path = arg;
    }
  }
  return record;
}

}  // namespace vexa
