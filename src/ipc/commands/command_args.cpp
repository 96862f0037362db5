/*
 * Reads the arguments of each command into a struct and keeps a table that pairs every command
 * name with the reader for it. read_command_values looks a call up in that table and reports only
 * whether its values can be read, while command_names lists the same table's names. The readers
 * share read_manager and read_tile_id, so a missing manager is reported ahead of bad arguments
 * wherever one is needed. A command's entry in the table must name the same reader and keys as its
 * body takes, or the check and the command would disagree.
 */
#include "command_args.h"

#include <functional>
#include <utility>

namespace vexa {

std::string unmanaged_state_text(std::string_view command) {
  return "state `TileManager` is not managed for key `manager` of command `" + std::string(command) +
         "`; register it with the application before calling this command";
}

// Tests the shared pointer before copying it, so a successful result is never null and readers can
// pass it on unchecked.
std::expected<std::shared_ptr<TileManager>, std::string> read_manager(const CommandCall& call) {
  if (!call.manager) return std::unexpected(unmanaged_state_text(call.command));
  return call.manager;
}

// Each reader takes its values one after the other and stops at the first
// refusal; the macro keeps that early return readable.
#define VEXA_TAKE(var, expr)                                  \
  auto var = (expr);                                          \
  if (!var) return std::unexpected(std::move(var).error())

std::expected<TileCreateArgs, std::string> read_tile_create(const CommandCall& call) {
  VEXA_TAKE(manager, read_manager(call));
  VEXA_TAKE(path, call.args.text("path"));
  VEXA_TAKE(x, call.args.i32("x"));
  VEXA_TAKE(y, call.args.i32("y"));
  VEXA_TAKE(width, call.args.i32("width"));
  VEXA_TAKE(height, call.args.i32("height"));
  // Braced initialisation follows the order of the struct's members; x, y, width and height share
  // one type, so swapping two would still compile.
  return TileCreateArgs{std::move(*manager), std::move(*path), *x, *y, *width, *height};
}

std::expected<TileIdArgs, std::string> read_tile_id(const CommandCall& call) {
  VEXA_TAKE(manager, read_manager(call));
  VEXA_TAKE(id, call.args.text("id"));
  return TileIdArgs{std::move(*manager), std::move(*id)};
}

// With neither id nor x in the body, the text names id, because the shared reader runs to its end
// first.
std::expected<TilePointArgs, std::string> read_tile_move(const CommandCall& call) {
  VEXA_TAKE(tile, read_tile_id(call));
  VEXA_TAKE(x, call.args.i32("x"));
  VEXA_TAKE(y, call.args.i32("y"));
  return TilePointArgs{std::move(tile->manager), std::move(tile->id), *x, *y};
}

std::expected<TileRectArgs, std::string> read_tile_resize(const CommandCall& call) {
  VEXA_TAKE(tile, read_tile_id(call));
  VEXA_TAKE(x, call.args.i32("x"));
  // The position comes before the size, so a call with a bad y and a bad width is refused for y.
  VEXA_TAKE(y, call.args.i32("y"));
  VEXA_TAKE(width, call.args.i32("width"));
  VEXA_TAKE(height, call.args.i32("height"));
  return TileRectArgs{std::move(tile->manager), std::move(tile->id), *x, *y, *width, *height};
}

// Serves several commands that differ only in their key; an integer such as 90 is accepted and
// becomes 90.0.
std::expected<TileNumberArgs, std::string> read_tile_number(const CommandCall& call, std::string_view key) {
  VEXA_TAKE(tile, read_tile_id(call));
  VEXA_TAKE(value, call.args.f64(key));
  return TileNumberArgs{std::move(tile->manager), std::move(tile->id), *value};
}

std::expected<TileNumberPairArgs, std::string> read_tile_number_pair(const CommandCall& call,
                                                                     std::string_view first_key,
                                                                     std::string_view second_key) {
  VEXA_TAKE(tile, read_tile_id(call));
  VEXA_TAKE(first, call.args.f64(first_key));
  VEXA_TAKE(second, call.args.f64(second_key));
  return TileNumberPairArgs{std::move(tile->manager), std::move(tile->id), *first, *second};
}

// Requires a real JSON boolean: 1 or "true" is refused as a wrong type.
std::expected<TileFlagArgs, std::string> read_tile_flag(const CommandCall& call) {
  VEXA_TAKE(tile, read_tile_id(call));
  VEXA_TAKE(enabled, call.args.boolean("enabled"));
  return TileFlagArgs{std::move(tile->manager), std::move(tile->id), *enabled};
}

std::expected<TileZoomArgs, std::string> read_tile_zoom(const CommandCall& call) {
  VEXA_TAKE(tile, read_tile_id(call));
  VEXA_TAKE(zoom, call.args.i32("zoomPercent"));
  return TileZoomArgs{std::move(tile->manager), std::move(tile->id), *zoom};
}

std::expected<TileAbLoopArgs, std::string> read_tile_ab_loop(const CommandCall& call) {
  // `tile` holds the flag reader's whole result here, manager and id included, so `enabled` is
  // refused before abA or abB is looked at.
  VEXA_TAKE(tile, read_tile_flag(call));
  VEXA_TAKE(a, call.args.optional_f64("abA"));
  // The dereference below removes only the expected layer; an absent or null end stays an empty
  // optional and is no error.
  VEXA_TAKE(b, call.args.optional_f64("abB"));
  return TileAbLoopArgs{std::move(tile->manager), std::move(tile->id), tile->enabled, *a, *b};
}

std::expected<LaunchSoloArgs, std::string> read_launch_solo(const CommandCall& call) {
  VEXA_TAKE(path, call.args.text("path"));
  VEXA_TAKE(emergency_stop, call.args.boolean("emergencyStop"));
  return LaunchSoloArgs{std::move(*path), *emergency_stop};
}

std::expected<PromoArgs, std::string> read_promo(const CommandCall& call) {
  VEXA_TAKE(text_url, call.args.text("textUrl"));
  VEXA_TAKE(image_url, call.args.text("imageUrl"));
  // The key must be present, but its array may be empty.
  VEXA_TAKE(fallbacks, call.args.texts("imageFallbackUrls"));
  return PromoArgs{std::move(*text_url), std::move(*image_url), std::move(*fallbacks)};
}

#undef VEXA_TAKE

namespace {

using Check = std::function<std::expected<void, std::string>(const CommandCall&)>;

// Wraps readers with different result types into one signature, so that they fit in the same
// table. The reader is copied into the closure, a plain function as a pointer.
template <class Read>
Check check(Read read) {
  return [read](const CommandCall& call) -> std::expected<void, std::string> {
    // The values are read and then dropped; only success or the refusal text goes on. The test
    // below asks whether reading failed, so an `enabled` of false still passes.
    auto values = read(call);
    if (!values) return std::unexpected(std::move(values).error());
    return {};
  };
}

// The closure keeps a view of the key, not a copy, so the characters must outlive the table; the
// string literals passed below do.
Check number(std::string_view key) {
  return check([key](const CommandCall& c) { return read_tile_number(c, key); });
}

Check number_pair(std::string_view first, std::string_view second) {
  return check([first, second](const CommandCall& c) { return read_tile_number_pair(c, first, second); });
}

// Reads the flag straight from the arguments, without manager or id, so these commands pass even
// when no manager is registered.
Check enabled_flag() {
  return check([](const CommandCall& c) { return c.args.boolean("enabled"); });
}

// For commands without arguments; the body is not looked at, so even a raw bytes payload passes.
Check nothing() {
  return [](const CommandCall&) -> std::expected<void, std::string> { return {}; };
}

// Built once, on the first call, and shared afterwards; C++ makes that first initialisation
// thread-safe. Readers that need a key of their own are wrapped by number or number_pair, the
// others go in directly. A new command needs an entry here to be listed and checked.
const std::vector<std::pair<std::string_view, Check>>& command_checks() {
  static const std::vector<std::pair<std::string_view, Check>> table{
      {"exit_app", check(read_manager)},
      {"get_screen_info", check(read_manager)},
      {"tile_create", check(read_tile_create)},
      {"tile_destroy", check(read_tile_id)},
      {"tile_activate", check(read_tile_id)},
      {"set_click_passthrough", enabled_flag()},
      {"tile_move", check(read_tile_move)},
      {"tile_resize", check(read_tile_resize)},
      {"tile_toggle_expand", check(read_tile_id)},
      {"tile_play", check(read_tile_id)},
      {"tile_pause", check(read_tile_id)},
      {"tile_toggle_playback", check(read_tile_id)},
      {"tile_set_volume", number("volume")},
      {"tile_set_loop", check(read_tile_flag)},
      {"tile_seek", number("sec")},
      {"tile_set_ab_loop", check(read_tile_ab_loop)},
      {"tile_set_ab_a", check(read_tile_id)},
      {"tile_set_ab_b", check(read_tile_id)},
      {"tile_clear_ab_a", check(read_tile_id)},
      {"tile_clear_ab_b", check(read_tile_id)},
      {"tile_set_rotation", number("degrees")},
      {"tile_set_zoom", check(read_tile_zoom)},
      {"tile_set_pan", number_pair("panX", "panY")},
      {"tile_nudge_pan", number_pair("dx", "dy")},
      {"set_emergency_stop_enabled", enabled_flag()},
      {"launch_solo", check(read_launch_solo)},
      {"pick_video_file", nothing()},
      {"fetch_promo_content", check(read_promo)},
      {"launch_multi", nothing()},
  };
  return table;
}

}  // namespace

// Derived from the table once, in table order, so the two cannot drift apart. The views point at
// the literals in the table.
const std::vector<std::string_view>& command_names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const auto& [name, check] : command_checks()) out.push_back(name);
    return out;
  }();
  return names;
}

// The result has two layers: an empty optional means the name is not in the table, while an inner
// error means a known command refused its values. So "tile_play" without an id gives a refusal
// text, and "Tile_play" gives nothing, as names must match exactly.
std::optional<std::expected<void, std::string>> read_command_values(const CommandCall& call) {
  for (const auto& [name, check] : command_checks()) {
    if (name == call.command) return check(call);
  }
  return std::nullopt;
}

}  // namespace vexa
