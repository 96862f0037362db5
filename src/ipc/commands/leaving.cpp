#include "leaving.h"

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include "media_path/media_path.h"
#include "platform/app_exit.h"
#include "text/os_error_text.h"
#include "text/utf8_lossy.h"
#include "tile/tile_lifecycle.h"

extern char** environ;

namespace vexa {
namespace {

std::expected<std::string, std::string> executable_path() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n < 0) return std::unexpected(os_error_text(errno));
  if (static_cast<std::size_t>(n) == path.size()) return std::unexpected(os_error_text(ENAMETOOLONG));
  path.resize(static_cast<std::size_t>(n));
  return path;
}

}  // namespace

std::vector<std::string> solo_command_line(const std::string& executable, const std::string& media_path,
                                           bool emergency_stop) {
  std::vector<std::string> args{executable, "--solo"};
  if (emergency_stop) args.emplace_back("--emergency-stop");
  args.push_back(media_path);
  return args;
}

std::expected<void, std::string> start_solo_player(const std::string& media_path, bool emergency_stop) {
  auto executable = executable_path();
  if (!executable) return std::unexpected(executable.error());
  std::vector<std::string> args = solo_command_line(*executable, media_path, emergency_stop);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // /proc/self/exe rather than the path read above: it is this very image
  // even if the file was replaced or renamed since start.
  const int status = posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ);
  if (status != 0) return std::unexpected(os_error_text(status));
  return {};
}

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
