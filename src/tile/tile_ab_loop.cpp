/*
 * The operations borrow their tile through with_tile, change its stored points or switch, and hand
 * the whole A-B state to libmpv through write_loop. The tile is changed before libmpv is told, so
 * the next write sends the stored values again even if libmpv refused this one. Setting a point
 * reaches libmpv only while the loop is on; clearing a point writes in either state.
 */
#include "tile_ab_loop.h"

#include "mpv/mpv_tile_ops.h"
#include "tile_status.h"

namespace vexa {
namespace {

constexpr const char* kABeforeB = "A must be before B";
constexpr const char* kBAfterA = "B must be after A";

std::expected<void, TileError> write_loop(Tile& tile, bool enabled) {
  return as_tile_result(apply_ab_loop(tile.mpv, enabled, tile.ab_a, tile.ab_b));
}

}  // namespace

std::expected<double, TileError> tile_set_ab_a(TileManager& manager, const std::string& id) {
  return with_tile(manager, id, [](Tile& tile) -> std::expected<double, TileError> {
    const double t = tile_position(tile.mpv);
    // Equality is refused as well: with B at 12.5 a position of 12.5 fails and 12.4 passes. The
    // test comes before the store, so a refused A leaves the former one in place.
    if (tile.ab_b && t >= *tile.ab_b) return std::unexpected(TileError::native(kABeforeB));
    tile.ab_a = t;
    if (tile.ab_loop_enabled) {
      if (auto written = write_loop(tile, true); !written) return std::unexpected(written.error());
    }
    return t;
  });
}

std::expected<double, TileError> tile_set_ab_b(TileManager& manager, const std::string& id) {
  return with_tile(manager, id, [](Tile& tile) -> std::expected<double, TileError> {
    const double t = tile_position(tile.mpv);
    if (tile.ab_a && t <= *tile.ab_a) return std::unexpected(TileError::native(kBAfterA));
    tile.ab_b = t;
    if (tile.ab_loop_enabled) {
      if (auto written = write_loop(tile, true); !written) return std::unexpected(written.error());
    }
    return t;
  });
}

std::expected<void, TileError> tile_clear_ab_a(TileManager& manager, const std::string& id) {
  return with_tile(manager, id, [](Tile& tile) {
    tile.ab_a.reset();
    // Written even while the loop is off, passing on the stored switch, so that clearing a point
    // never turns the loop on or off.
    return write_loop(tile, tile.ab_loop_enabled);
  });
}

std::expected<void, TileError> tile_clear_ab_b(TileManager& manager, const std::string& id) {
  return with_tile(manager, id, [](Tile& tile) {
    tile.ab_b.reset();
    return write_loop(tile, tile.ab_loop_enabled);
  });
}

std::expected<void, TileError> tile_set_ab_loop(TileManager& manager, const std::string& id, bool enabled,
                                                std::optional<double> a, std::optional<double> b) {
  return with_tile(manager, id, [&](Tile& tile) -> std::expected<void, TileError> {
    tile.ab_loop_enabled = enabled;
    if (a) tile.ab_a = a;
    if (b) tile.ab_b = b;
    // Compared after the given points are merged with the stored ones, so a = 30 given alone is
    // refused against a stored B of 20. With either point missing there is nothing to compare and
    // the write goes ahead.
    if (enabled && tile.ab_a && tile.ab_b && *tile.ab_a >= *tile.ab_b) {
      return std::unexpected(TileError::native(kBAfterA));
    }
    // Off writes "no" to both ends, which is what apply_ab_loop does for a
    // disabled loop (the second only after the first succeeded).
    return write_loop(tile, enabled);
  });
}

}  // namespace vexa
