#pragma once
// The values each command takes before its body runs, read in the command's
// fixed order. The first value that cannot be taken ends the reading with
// its refusal text; nothing after it is read.
//
// Nothing here needs the framework or a tile, so the readers can be
// exercised on their own (the tests and the fuzz target do, through the
// command table).

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "args.h"

namespace vexa {

class TileManager;

// One call as the readers see it: its name, its arguments and the tile
// manager registered as the application's state (null until the overlay has
// been opened).
struct CommandCall {
  std::string_view command;
  ArgReader args;
  std::shared_ptr<TileManager> manager;
};

// The refusal of `manager` while no tile manager is registered:
// "state `TileManager` is not managed for key `manager` of command `{command}`;
// register it with the application before calling this command"
std::string unmanaged_state_text(std::string_view command);

// Reads `manager`: the registered tile manager, or the state text.
std::expected<std::shared_ptr<TileManager>, std::string> read_manager(const CommandCall& call);

struct TileCreateArgs {
  std::shared_ptr<TileManager> manager;
  std::string path;
  std::int32_t x, y, width, height;
};
// manager, path, x, y, width, height
std::expected<TileCreateArgs, std::string> read_tile_create(const CommandCall& call);

struct TileIdArgs {
  std::shared_ptr<TileManager> manager;
  std::string id;
};
// manager, id
std::expected<TileIdArgs, std::string> read_tile_id(const CommandCall& call);

struct TilePointArgs {
  std::shared_ptr<TileManager> manager;
  std::string id;
  std::int32_t x, y;
};
// manager, id, x, y
std::expected<TilePointArgs, std::string> read_tile_move(const CommandCall& call);

struct TileRectArgs {
  std::shared_ptr<TileManager> manager;
  std::string id;
  std::int32_t x, y, width, height;
};
// manager, id, x, y, width, height
std::expected<TileRectArgs, std::string> read_tile_resize(const CommandCall& call);

struct TileNumberArgs {
  std::shared_ptr<TileManager> manager;
  std::string id;
  double value;
};
// manager, id, then `key` as a 64-bit float (volume, sec, degrees)
std::expected<TileNumberArgs, std::string> read_tile_number(const CommandCall& call, std::string_view key);

struct TileNumberPairArgs {
  std::shared_ptr<TileManager> manager;
  std::string id;
  double first, second;
};
// manager, id, then two 64-bit floats (panX/panY, dx/dy)
std::expected<TileNumberPairArgs, std::string> read_tile_number_pair(const CommandCall& call,
                                                                     std::string_view first_key,
                                                                     std::string_view second_key);

struct TileFlagArgs {
  std::shared_ptr<TileManager> manager;
  std::string id;
  bool enabled;
};
// manager, id, enabled
std::expected<TileFlagArgs, std::string> read_tile_flag(const CommandCall& call);

struct TileZoomArgs {
  std::shared_ptr<TileManager> manager;
  std::string id;
  std::int32_t zoom_percent;
};
// manager, id, zoomPercent
std::expected<TileZoomArgs, std::string> read_tile_zoom(const CommandCall& call);

struct TileAbLoopArgs {
  std::shared_ptr<TileManager> manager;
  std::string id;
  bool enabled;
  std::optional<double> a, b;
};
// manager, id, enabled, abA, abB
std::expected<TileAbLoopArgs, std::string> read_tile_ab_loop(const CommandCall& call);

struct LaunchSoloArgs {
  std::string path;
  bool emergency_stop;
};
// path, emergencyStop
std::expected<LaunchSoloArgs, std::string> read_launch_solo(const CommandCall& call);

struct PromoArgs {
  std::string text_url;
  std::string image_url;
  std::vector<std::string> image_fallback_urls;
};
// textUrl, imageUrl, imageFallbackUrls
std::expected<PromoArgs, std::string> read_promo(const CommandCall& call);

}  // namespace vexa
