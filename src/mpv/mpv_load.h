#pragma once
// Loading a file into a player through the forms its path can take, shared
// by the tiles and the solo player.

#include <expected>
#include <string>
#include <vector>

#include "mpv_player.h"

namespace vexa {

// "loadfile {candidate} replace", taken literally, for each candidate in
// order until libmpv accepts one. libmpv only queues the file here: whether
// it plays is told later by the player's events.
// Error (no candidate accepted): "{candidate} -> {LibmpvError text}" for each
// candidate, joined by "; " (no candidates: empty).
std::expected<void, std::string> load_first_accepted(MpvPlayer& player, const std::vector<std::string>& candidates);

}  // namespace vexa
