#include "exit_commands.h"

#include "media_path/media_path.h"
#include "platform/app_exit.h"
#include "solo_process.h"
#include "text/utf8_lossy.h"
#include "tile/tile_lifecycle.h"

namespace vexa {

void exit_app(platform::App& app, TileManager& manager) {
  destroy_all_tiles(manager, kLeavingReleaseLimit);
  platform::exit_application(app, 0);
}

std::expected<void, std::string> launch_solo(platform::App& app, const std::string& path, bool emergency_stop) {
  auto normalized = normalize_media_path(path);
  if (!normalized) return std::unexpected(normalized.error());
  // The solo player would take a folder for a playlist and hang on a device
  // or a FIFO, after this application had already gone.
  if (!names_regular_file(*normalized)) return std::unexpected("not a regular file: " + utf8_lossy(*normalized));
  if (auto started = start_solo_player(*normalized, emergency_stop); !started) return started;
  platform::exit_application(app, 0);
  return {};
}

}  // namespace vexa
