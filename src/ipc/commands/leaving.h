#pragma once
// Leaving the multi player: the two commands that end it, and the start of
// the solo player as a second copy of this executable.

#include <expected>
#include <string>
#include <vector>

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

// The solo command line: the executable's full path, "--solo",
// "--emergency-stop" only when `emergency_stop`, then the media path.
std::vector<std::string> solo_command_line(const std::string& executable, const std::string& media_path,
                                           bool emergency_stop);

// Starts /proc/self/exe with the solo command line (an argument array, no
// shell), inheriting the standard streams, the environment and the working
// directory. The child is not waited for. Errors: the executable's path
// cannot be read, or the spawn fails: "{system message} (os error N)".
std::expected<void, std::string> start_solo_player(const std::string& media_path, bool emergency_stop);

}  // namespace vexa
