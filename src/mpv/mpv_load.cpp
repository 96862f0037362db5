/*
 * Offers a player each form of a path in turn, stopping at the first one accepted.
 */
#include "mpv_load.h"

#include <utility>

namespace vexa {

std::expected<void, std::string> load_first_accepted(MpvPlayer& player, const std::vector<std::string>& candidates) {
  std::string failures;
  for (const std::string& candidate : candidates) {
    auto loaded = mpv_command_text(player, "loadfile", {candidate, "replace"}, MpvCommandReading::Literal);
    if (loaded) return {};
    // Earlier failures are reported only if every candidate fails; success discards them.
    if (!failures.empty()) failures += "; ";
    failures += candidate + " -> " + loaded.error().text();
  }
  return std::unexpected(std::move(failures));
}

}  // namespace vexa
