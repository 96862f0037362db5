/*
 * Collects the arguments of each command into a plain struct, ready for the command's body.
 * Readers for tile commands start with the manager and the id, mostly through read_tile_id, and
 * add their own keys after that. The first failing step returns its text unchanged, so the order
 * of the lines decides which error a call with several bad values reports.
 */
#include "command_values.h"

#include <utility>

namespace vexa {

std::string unmanaged_state_text(std::string_view command) {
  return "state `TileManager` is not managed for key `manager` of command `" + std::string(command) +
         "`; register it with the application before calling this command";
}

// Gives the caller its own share of the manager, which keeps it alive for as long as the argument
// struct holds it.
std::expected<std::shared_ptr<TileManager>, std::string> read_manager(const CommandCall& call) {
  if (!call.manager) return std::unexpected(unmanaged_state_text(call.command));
  return call.manager;
}

// Each reader takes its values one after the other and stops at the first
// refusal; the macro keeps that early return readable.
#define VEXA_TAKE(var, expr) \
  auto var = (expr);         \
  if (!var) return std::unexpected(std::move(var).error())

std::expected<TileCreateArgs, std::string> read_tile_create(const CommandCall& call) {
  // VEXA_TAKE expands to two statements and declares a variable, so it belongs directly in a
  // function's block, not under an unbraced if. With no manager registered, a missing path goes
  // unreported.
  VEXA_TAKE(manager, read_manager(call));
  VEXA_TAKE(path, call.args.text("path"));
  VEXA_TAKE(x, call.args.i32("x"));
  VEXA_TAKE(y, call.args.i32("y"));
  VEXA_TAKE(width, call.args.i32("width"));
  VEXA_TAKE(height, call.args.i32("height"));
  // The strings and the manager are moved out of their expected wrappers, which are not used
  // again. Zero and negative sizes pass through here unchanged.
  return TileCreateArgs{std::move(*manager), std::move(*path), *x, *y, *width, *height};
}

std::expected<TileIdArgs, std::string> read_tile_id(const CommandCall& call) {
  VEXA_TAKE(manager, read_manager(call));
  VEXA_TAKE(id, call.args.text("id"));
  return TileIdArgs{std::move(*manager), std::move(*id)};
}

std::expected<TilePointArgs, std::string> read_tile_move(const CommandCall& call) {
  // A refusal from the shared reader already names this command, because the same call is passed
  // on.
  VEXA_TAKE(tile, read_tile_id(call));
  VEXA_TAKE(x, call.args.i32("x"));
  VEXA_TAKE(y, call.args.i32("y"));
  return TilePointArgs{std::move(tile->manager), std::move(tile->id), *x, *y};
}

std::expected<TileRectArgs, std::string> read_tile_resize(const CommandCall& call) {
  VEXA_TAKE(tile, read_tile_id(call));
  VEXA_TAKE(x, call.args.i32("x"));
  VEXA_TAKE(y, call.args.i32("y"));
  VEXA_TAKE(width, call.args.i32("width"));
  VEXA_TAKE(height, call.args.i32("height"));
  return TileRectArgs{std::move(tile->manager), std::move(tile->id), *x, *y, *width, *height};
}

// The caller picks the key, which is also the name shown in a refusal; the result struct does not
// record which key it was.
std::expected<TileNumberArgs, std::string> read_tile_number(const CommandCall& call, std::string_view key) {
  VEXA_TAKE(tile, read_tile_id(call));
  VEXA_TAKE(value, call.args.f64(key));
  return TileNumberArgs{std::move(tile->manager), std::move(tile->id), *value};
}

// The first key is read first, so when both are bad only that one is reported.
std::expected<TileNumberPairArgs, std::string> read_tile_number_pair(const CommandCall& call,
                                                                     std::string_view first_key,
                                                                     std::string_view second_key) {
  VEXA_TAKE(tile, read_tile_id(call));
  VEXA_TAKE(first, call.args.f64(first_key));
  VEXA_TAKE(second, call.args.f64(second_key));
  return TileNumberPairArgs{std::move(tile->manager), std::move(tile->id), *first, *second};
}

std::expected<TileFlagArgs, std::string> read_tile_flag(const CommandCall& call) {
  VEXA_TAKE(tile, read_tile_id(call));
  VEXA_TAKE(enabled, call.args.boolean("enabled"));
  return TileFlagArgs{std::move(tile->manager), std::move(tile->id), *enabled};
}

std::expected<TileZoomArgs, std::string> read_tile_zoom(const CommandCall& call) {
  VEXA_TAKE(tile, read_tile_id(call));
  // Read as an integer, so 150 is accepted while 150.0 is refused.
  VEXA_TAKE(zoom, call.args.i32("zoomPercent"));
  return TileZoomArgs{std::move(tile->manager), std::move(tile->id), *zoom};
}

// Builds on the flag reader, so `enabled` is required while either end may be absent or null.
// {"enabled": true, "abA": 2.5} gives a = 2.5 and an empty b.
std::expected<TileAbLoopArgs, std::string> read_tile_ab_loop(const CommandCall& call) {
  VEXA_TAKE(tile, read_tile_flag(call));
  VEXA_TAKE(a, call.args.optional_f64("abA"));
  VEXA_TAKE(b, call.args.optional_f64("abB"));
  return TileAbLoopArgs{std::move(tile->manager), std::move(tile->id), tile->enabled, *a, *b};
}

// Takes no manager, so it can succeed before one is registered.
std::expected<LaunchSoloArgs, std::string> read_launch_solo(const CommandCall& call) {
  VEXA_TAKE(path, call.args.text("path"));
  VEXA_TAKE(emergency_stop, call.args.boolean("emergencyStop"));
  return LaunchSoloArgs{std::move(*path), *emergency_stop};
}

std::expected<PromoArgs, std::string> read_promo(const CommandCall& call) {
  VEXA_TAKE(text_url, call.args.text("textUrl"));
  VEXA_TAKE(image_url, call.args.text("imageUrl"));
  VEXA_TAKE(fallbacks, call.args.texts("imageFallbackUrls"));
  return PromoArgs{std::move(*text_url), std::move(*image_url), std::move(*fallbacks)};
}

#undef VEXA_TAKE

}  // namespace vexa
