#pragma once
// The two commands that end the multi player.

#include <expected>
#include <string>

#include "platform/app.h"
#include "tile/tile_manager.h"

namespace vexa {

// Destroys every tile (every picture off the screen first, the players waited
// for at most kLeavingReleaseLimit), then exit_application(0).
void exit_app(platform::App& app, TileManager& manager);

// Normalises `path`, starts the solo player for it (start_solo_player) and
// then exit_application(0); tiles are left to go with the application.
// Errors (the application keeps running, nothing started): the
// normalisation's text ("empty path", "relative path not supported: {}",
// "cannot access {}: {}"); "not a regular file: {path}" for a folder, a
// device or a FIFO, which the solo player cannot play; the executable path
// or spawn error.
std::expected<void, std::string> launch_solo(platform::App& app, const std::string& path, bool emergency_stop);

}  // namespace vexa
