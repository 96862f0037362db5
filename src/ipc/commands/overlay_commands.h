#pragma once
// The commands that change the overlay as a whole: making a tile (which
// switches click-through off for it), removing one, the overlay's screen
// size, and click-through on request.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ipc/records.h"
#include "overlay/overlay.h"
#include "platform/window.h"
#include "tile/tile_error.h"
#include "tile/tile_manager.h"

namespace vexa {

// A fresh tile identifier: a random version 4 UUID, 36 lower-case characters.
std::string new_tile_id();

// How tile_create answers: once, on the main thread.
using TileCreateAnswer = std::move_only_function<void(std::expected<TileInfo, std::string>)>;

// Switches click-through off first when it was on (announcing false), then
// normalises `path` and creates the tile under a fresh identifier with the
// rectangle as sent (create_tile clamps it). The surface is made here; the
// player is made and opens the file on a worker, so the main thread goes on
// meanwhile; the tile is registered and activated back on the main thread,
// then `answer` is called. On success the overlay's children are tidied and
// click-through stays off. On a failure after the switch, click-through is
// switched on again and true announced.
// Errors: the click-through applier's text (nothing else happens);
// "invalid path: {normalisation error}"; the TileError text of create_tile.
void tile_create(std::shared_ptr<Overlay> overlay, std::shared_ptr<TileManager> manager, const std::string& path,
                 std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, TileCreateAnswer answer);

// Removes the tile; answers the tile active afterwards, or none.
std::expected<std::optional<std::string>, TileError> tile_destroy(TileManager& manager, const std::string& id);

// The monitor of `window` in logical pixels (1920 by 1080 when none is known),
// after laying the tiles out for it at the window's scale factor (1.0 when it
// cannot be read). Error: the monitor query's text (no layout done).
std::expected<ScreenSize, std::string> get_screen_info(const platform::Window& window, TileManager& manager);

// Applies and announces the state, also when it is the current one; answers
// it. Error: the applier's text (nothing announced).
std::expected<bool, std::string> set_click_passthrough(Overlay& overlay, bool enabled);

}  // namespace vexa
