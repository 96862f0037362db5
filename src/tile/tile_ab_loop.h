#pragma once
// The A-B loop of a tile: its points and its switch live in the tile, libmpv
// does the looping. The current position is "time-pos" when it reads finite
// and not negative, else 0. Errors: NotFound {id}; Native with a rule text;
// Mpv when libmpv refuses (what was stored before stays stored).

#include <expected>
#include <optional>
#include <string>

#include "tile_error.h"
#include "tile_manager.h"

namespace vexa {

// A = the current position, answered. Rule: "A must be before B" when B is
// set and the position is not before it (nothing stored). libmpv is told only
// while the loop is on.
std::expected<double, TileError> tile_set_ab_a(TileManager& manager, const std::string& id);
// B = the current position, answered. Rule: "B must be after A".
std::expected<double, TileError> tile_set_ab_b(TileManager& manager, const std::string& id);
// Clears a point and writes the loop again (a cleared end is "no").
std::expected<void, TileError> tile_clear_ab_a(TileManager& manager, const std::string& id);
std::expected<void, TileError> tile_clear_ab_b(TileManager& manager, const std::string& id);
// Stores the switch and each point given (none keeps the stored one), then:
// on with both points and A not before B: "B must be after A" (the stored
// values stay, libmpv untouched); on: the loop is written; off: both ends
// "no", the points stay stored.
std::expected<void, TileError> tile_set_ab_loop(TileManager& manager, const std::string& id, bool enabled,
                                                std::optional<double> a, std::optional<double> b);

}  // namespace vexa
